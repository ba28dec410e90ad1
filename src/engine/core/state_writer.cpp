#include "engine/core/state_writer.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/entity.h"
#include "engine/math/bits.h"

namespace nh {

// ---- the common part ----

void StateWriter::entityPath(const Entity* e) {
  if (e) writeString(e->path());
  else writeNull();
}

void StateWriter::value(Vec2 v) {
  beginArray();
  writeFloat(v.x);
  writeFloat(v.y);
  endArray();
}

void StateWriter::value(Vec3 v) {
  beginArray();
  writeFloat(v.x);
  writeFloat(v.y);
  writeFloat(v.z);
  endArray();
}

void StateWriter::value(Color c) {
  beginArray();
  writeFloat(c.r);
  writeFloat(c.g);
  writeFloat(c.b);
  writeFloat(c.a);
  endArray();
}

// ---- JSON ----

JsonStateWriter::JsonStateWriter() : root_(std::make_unique<json>()) {}
JsonStateWriter::~JsonStateWriter() = default;

json& JsonStateWriter::slot() {
  if (open_.empty()) return *root_;
  json& top = *open_.back().node;
  if (top.is_array()) return top.emplace_back();
  return top[key_];
}

void JsonStateWriter::key(std::string_view k) { key_.assign(k); }

void JsonStateWriter::beginObject() {
  json& s = slot();
  s = json::object();
  // Only an object's key can be asked for again when it is dropped.
  std::string k = !open_.empty() && open_.back().node->is_object() ? key_ : std::string();
  open_.push_back({&s, std::move(k)});
}

void JsonStateWriter::endObject() {
  assert(!open_.empty());
  open_.pop_back();
}

void JsonStateWriter::endObjectOrDrop() {
  assert(!open_.empty());
  Open done = std::move(open_.back());
  open_.pop_back();
  if (!done.node->empty() || open_.empty()) return;
  json& parent = *open_.back().node;
  if (parent.is_object()) parent.erase(done.key);
  else if (parent.is_array()) parent.erase(parent.size() - 1);
}

void JsonStateWriter::beginArray() {
  json& s = slot();
  s = json::array();
  open_.push_back({&s, {}});
}

void JsonStateWriter::endArray() {
  assert(!open_.empty());
  open_.pop_back();
}

json JsonStateWriter::take() { return std::move(*root_); }

void JsonStateWriter::writeNull() { slot() = nullptr; }
void JsonStateWriter::writeBool(bool v) { slot() = v; }
void JsonStateWriter::writeInt(int64_t v) { slot() = v; }
void JsonStateWriter::writeUint(uint64_t v) { slot() = v; }
void JsonStateWriter::writeFloat(float v) { slot() = v; }
void JsonStateWriter::writeDouble(double v) { slot() = v; }
void JsonStateWriter::writeString(std::string_view v) { slot() = std::string(v); }

// ---- hash ----

namespace {
// Tags of the words: no two kinds of step read alike.
enum : uint8_t { kKey = 'k', kNull = 'n', kFalse = 'f', kTrue = 't', kInt = 'i', kUint = 'u', kFloat = 'F', kDouble = 'D', kString = 's' };

// n bytes (at most 8) as a little-endian word, the rest zero; `room` bytes may be
// read from p (at least n): with 8 of them it is one load.
uint64_t Bytes(const char* p, size_t n, size_t room) {
  uint64_t w = 0;
  if (room >= 8 && kLittleEndian) {
    std::memcpy(&w, p, 8);
    return n == 8 ? w : w & ((uint64_t{1} << (8 * n)) - 1);
  }
  for (size_t i = 0; i < n; ++i) w |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return w;
}
}  // namespace

uint64_t HashStateWriter::hash() const {
  // The lanes joined, then a last mix so that every bit of the final words reaches
  // every bit of the hash.
  uint64_t h = Mix(Mix(lane_[0], words_), lane_[1]);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

void HashStateWriter::text(uint8_t tag, std::string_view s) {
  // The first word: the tag, the length (255 for "in the next word") and the first 6
  // bytes; most keys and names end there. The length comes before the bytes, so the
  // zeros that pad a last word cannot be taken for bytes.
  const size_t n = s.size();
  const size_t head = n < 6 ? n : 6;
  word(uint64_t{tag} << 56 | uint64_t{n < 255 ? n : 255} << 48 | Bytes(s.data(), head, n));
  if (n >= 255) word(n);
  size_t i = head;
  for (; i + 8 <= n; i += 8) word(Bytes(s.data() + i, 8, 8));
  if (i < n) word(Bytes(s.data() + i, n - i, n - i));
}

void HashStateWriter::key(std::string_view k) {
  if (skipping()) return;
  text(kKey, k);
}

void HashStateWriter::open(char tag) {
  const bool skip = skipping();
  ++depth_;
  if (!skip) tagged(static_cast<uint8_t>(tag));
}

void HashStateWriter::close(char tag) {
  --depth_;
  if (skipScalar()) return;  // the whole compound value was the one left out
  tagged(static_cast<uint8_t>(tag));
}

void HashStateWriter::writeNull() {
  if (skipScalar()) return;
  tagged(kNull);
}

void HashStateWriter::writeBool(bool v) {
  if (skipScalar()) return;
  tagged(v ? kTrue : kFalse);
}

void HashStateWriter::writeInt(int64_t v) {
  if (skipScalar()) return;
  tagged(kInt);
  word(static_cast<uint64_t>(v));
}

void HashStateWriter::writeUint(uint64_t v) {
  if (skipScalar()) return;
  tagged(kUint);
  word(v);
}

void HashStateWriter::writeFloat(float v) {
  if (skipScalar()) return;
  // Every NaN alike: processors differ in the sign and payload of the one they make.
  tagged(kFloat, std::isnan(v) ? 0x7fc00000u : BitCast<uint32_t>(v));
}

void HashStateWriter::writeDouble(double v) {
  if (skipScalar()) return;
  tagged(kDouble);
  word(std::isnan(v) ? 0x7ff8000000000000ull : BitCast<uint64_t>(v));
}

void HashStateWriter::writeString(std::string_view v) {
  if (skipScalar()) return;
  text(kString, v);
}

namespace {
void AppendPath(const Entity& e, std::string& out) {
  if (e.parent()) {
    AppendPath(*e.parent(), out);
    out += '/';
  }
  out += e.name();
}
}  // namespace

void HashStateWriter::entityPath(const Entity* e) {
  if (!e) return writeNull();
  path_.clear();
  AppendPath(*e, path_);
  writeString(path_);
}

}  // namespace nh
