/*
 * Turns the fields of a JSON object into plain values, adding a line to a shared error list for a
 * problem instead of stopping at it. The typed getters fetch through raw(), which also records the
 * key as asked for; a missing value gives the caller's default or an empty result, and a bad one
 * also clears ok_. finish(), or the destructor in its place, compares the object's keys with the
 * recorded ones, so expected keys have to be asked for before that.
 */
#include "engine/render/doc_reader.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/core/registry.h"

namespace nh {

namespace {
std::string Num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
}  // namespace

std::optional<Color> ParseColor(const nlohmann::json& j, std::string* why) {
  std::vector<std::string> errs;
  LoadCtx ctx;
  ctx.errors = &errs;
  Color c;
  if (!FieldTraits<Color>::read(c, j, ctx, "")) {
    if (why) {
      std::string e = errs.empty() ? "bad colour" : errs.front();
      // Only the text from "expected" on is kept, because DocReader puts its own place and key in
      // front of it.
      if (auto p = e.find("expected"); p != std::string::npos) e = e.substr(p);
      *why = e;
    }
    return std::nullopt;
  }
  // The negated test also turns away NaN, for which both comparisons are false.
  for (float v : {c.r, c.g, c.b, c.a})
    if (!(v >= 0 && v <= 1)) {
      if (why) *why = "colour components must be within 0..1";
      return std::nullopt;
    }
  return c;
}

DocReader::DocReader(const json& obj, std::string where, std::vector<std::string>& errors)
    : obj_(obj), where_(std::move(where)), errors_(errors) {
  // A value that is not an object gives this error once; has() is then false, so the getters treat
  // their keys as absent, and finish() adds nothing.
  if (!obj_.is_object()) {
    errors_.push_back(where_ + (where_.empty() ? "" : ": ") + "expected an object, got " + JsonTypeName(obj_));
    ok_ = false;
  }
}

DocReader::~DocReader() { finish(); }

void DocReader::finish() {
  // The flag keeps the destructor from reporting the same keys again after an explicit call. Since
  // the destructor can still read obj_ and write to errors_, both held by reference, they must
  // outlive the reader.
  if (finished_ || !obj_.is_object()) return;
  finished_ = true;
  for (auto it = obj_.begin(); it != obj_.end(); ++it)
    if (!seen_.count(it.key())) error(it.key(), "unknown key");
}

void DocReader::error(const std::string& key, const std::string& msg) {
  std::string line = where_;
  if (!key.empty()) line += (line.empty() ? "" : ": ") + key;
  errors_.push_back(line + ": " + msg);
  ok_ = false;
}

bool DocReader::isObject() const { return obj_.is_object(); }

bool DocReader::has(const char* key) const { return obj_.is_object() && obj_.contains(key); }

const nlohmann::json* DocReader::raw(const char* key) {
  // Recorded before the value is looked at, so a key with a bad value is not reported as unknown
  // too.
  seen_.insert(key);
  if (!has(key)) return nullptr;
  return &obj_[key];
}

float DocReader::number(const char* key, float def, float lo, float hi) {
  const json* j = raw(key);
  if (!j) return def;
  if (!j->is_number()) { error(key, "expected a number, got " + JsonTypeName(*j)); return def; }
  double v = j->get<double>();
  // A value out of range is replaced, not clamped: 12 in 0..10 with a default of 1 gives 1. NaN
  // fails the test as well, and def itself is not checked against the range.
  if (!(v >= lo && v <= hi)) { error(key, NumberText(v) + " is outside " + Num(lo) + ".." + Num(hi)); return def; }
  return float(v);
}

int DocReader::integer(const char* key, int def, int lo, int hi) {
  const json* j = raw(key);
  if (!j) return def;
  // The JSON library parses 3.0 as a float, so it is refused here although its value is whole.
  if (!j->is_number_integer()) { error(key, "expected an integer, got " + JsonTypeName(*j)); return def; }
  int v = def;
  std::string why;
  if (!JsonToInt(*j, lo, hi, v, why)) { error(key, why); return def; }
  return v;
}

bool DocReader::boolean(const char* key, bool def) {
  const json* j = raw(key);
  if (!j) return def;
  if (!j->is_boolean()) { error(key, "expected true or false, got " + JsonTypeName(*j)); return def; }
  return j->get<bool>();
}

std::string DocReader::string(const char* key, const std::string& def) {
  const json* j = raw(key);
  if (!j) return def;
  if (!j->is_string()) { error(key, "expected a string, got " + JsonTypeName(*j)); return def; }
  return j->get<std::string>();
}

std::string DocReader::choice(const char* key, const std::string& def, std::initializer_list<const char*> allowed) {
  const json* j = raw(key);
  if (!j) return def;
  std::string list;
  for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
  if (!j->is_string()) { error(key, "expected one of " + list + ", got " + JsonTypeName(*j)); return def; }
  std::string v = j->get<std::string>();
  for (const char* a : allowed)
    if (v == a) return v;
  error(key, "\"" + v + "\" is not one of " + list);
  return def;
}

std::optional<Color> DocReader::color(const char* key) {
  const json* j = raw(key);
  if (!j) return std::nullopt;
  std::string why;
  auto c = ParseColor(*j, &why);
  if (!c) error(key, why);
  return c;
}

Vec2 DocReader::vec2(const char* key, Vec2 def, float lo, float hi) {
  const json* j = raw(key);
  if (!j) return def;
  if (!j->is_array() || j->size() != 2 || !(*j)[0].is_number() || !(*j)[1].is_number()) {
    error(key, "expected [x, y]");
    return def;
  }
  Vec2 v;
  std::string why;
  if (!JsonToFloat((*j)[0], lo, hi, v.x, why) || !JsonToFloat((*j)[1], lo, hi, v.y, why)) {
    error(key, "values must be within " + Num(lo) + ".." + Num(hi));
    return def;
  }
  return v;
}

std::vector<Color> DocReader::colors(const char* key, size_t min) {
  std::vector<Color> out;
  const json* j = raw(key);
  if (!j) {
    if (min > 0) error(key, "missing (a list of colours)");
    return out;
  }
  if (!j->is_array()) { error(key, "expected a list of colours"); return out; }
  for (size_t i = 0; i < j->size(); ++i) {
    std::string why;
    auto c = ParseColor((*j)[i], &why);
    // A bad entry is skipped, so the result can be shorter than the JSON list, and the minimum
    // below counts the good colours only.
    if (!c) { error(std::string(key) + "[" + std::to_string(i) + "]", why); continue; }
    out.push_back(*c);
  }
  if (out.size() < min) error(key, "needs at least " + std::to_string(min) + " colours");
  return out;
}

std::vector<Vec2> DocReader::points(const char* key, size_t minPoints) {
  std::vector<Vec2> out;
  const json* j = raw(key);
  if (!j) return out;
  if (!j->is_array() || j->size() % 2 != 0) { error(key, "expected a flat list [x0, y0, x1, y1, ...]"); return out; }
  for (size_t i = 0; i + 1 < j->size(); i += 2) {
    // One bad number empties the whole result, so no partly read shape gets out. A list that is
    // merely too short is different: it is returned as read, along with the error.
    if (!(*j)[i].is_number() || !(*j)[i + 1].is_number()) { error(key, "expected numbers"); out.clear(); return out; }
    float x = 0, y = 0;
    std::string why;
    if (!JsonToFloat((*j)[i], -kMaxFieldNumber, kMaxFieldNumber, x, why) ||
        !JsonToFloat((*j)[i + 1], -kMaxFieldNumber, kMaxFieldNumber, y, why)) {
      error(key, why);
      out.clear();
      return out;
    }
    out.push_back({x, y});
  }
  if (out.size() < minPoints) error(key, "needs at least " + std::to_string(minPoints) + " points");
  return out;
}

}  // namespace nh
