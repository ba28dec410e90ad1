/*
 * Converts input events to and from replay lines, and reads them from the JSON actions of a
 * script. One table gives each kind its word, script key and ordered fields; the public functions
 * find a row there and walk its fields. What a field may hold, how it is written and how it is
 * read sit in switches over the field type, so a new kind made of known fields needs just a row,
 * while a new field type needs a case in each switch. Readers report failure by returning false
 * with a reason in `why`.
 */
#include "session/input_kinds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/input/keys.h"
#include "engine/math/number_text.h"

namespace nh {

using json = nlohmann::json;
using K = InputEvent::Kind;
using F = InputField;

// The order of `fields` is the word order of a replay line, so changing it or a `word` changes
// which lines can be read. The string beside a field says where a script gives it: "" is the
// action's own value, a plain name is a neighbouring key, "*key" and "*value" are the two halves
// of an entry of a set. Kinds without a `script` key cannot be written in a script, and have
// nullptr there.
const std::vector<InputKind>& InputKinds() {
  static const std::vector<InputKind> kinds = {
      {.kind = K::PointerDown, .word = "down", .noun = "a pointer event", .script = "pointer",
       .fields = {{F::Finger, "id"}, {F::Point, "at"}}, .byWord = true},
      {.kind = K::PointerMove, .word = "move", .noun = "a pointer event", .script = "pointer",
       .fields = {{F::Finger, "id"}, {F::Point, "at"}}, .byWord = true},
      {.kind = K::PointerUp, .word = "up", .noun = "a pointer event", .script = "pointer",
       .fields = {{F::Finger, "id"}, {F::Point, "at"}}, .byWord = true},
      {.kind = K::KeyDown, .word = "keydown", .noun = "a key going down", .script = "key", .fields = {{F::Key, ""}},
       .tap = true, .then = K::KeyUp},
      {.kind = K::KeyUp, .word = "keyup", .noun = "a key coming up", .fields = {{F::Key, nullptr}}},
      {.kind = K::PadStick, .word = "pad", .noun = "the gamepad's stick", .fields = {{F::Unit, nullptr}}},
      {.kind = K::Axes, .word = "axes", .noun = "held axes", .script = "axes", .fields = {{F::Unit, ""}}},
      {.kind = K::Back, .word = "back", .noun = "the back key", .script = "back"},
      {.kind = K::Focus, .word = "focus", .noun = "focus", .script = "focus", .fields = {{F::Focus, ""}}},
      {.kind = K::Ad, .word = "ad", .noun = "an ad outcome", .script = "ad", .fields = {{F::Name, ""}}},
      {.kind = K::Resize, .word = "resize", .noun = "a resize", .fields = {{F::View, nullptr}}},
      {.kind = K::Press, .word = "press", .noun = "a press", .script = "press", .fields = {{F::Name, ""}}},
      {.kind = K::Release, .word = "release", .noun = "a release", .script = "release", .fields = {{F::Name, ""}}},
      {.kind = K::Click, .word = "click", .noun = "a click", .script = "click", .fields = {{F::Name, ""}}},
      {.kind = K::Call, .word = "call", .noun = "a call", .script = "call", .fields = {{F::Method, ""}, {F::Name, "on"}}},
      {.kind = K::Set, .word = "set", .noun = "a set", .script = "set",
       .fields = {{F::Method, "*key"}, {F::Value, "*value"}, {F::Name, "on"}}, .each = true},
      {.kind = K::TimeScale, .word = "timescale", .noun = "the time scale", .script = "timeScale", .fields = {{F::Scale, ""}}},
  };
  return kinds;
}

const InputKind& KindOf(K k) {
  for (const InputKind& row : InputKinds())
    if (row.kind == k) return row;
  return InputKinds()[0];  // every kind has a row (the table test holds it to that)
}

// Counts bytes, not characters. The unsigned char matters: with a signed char the bytes of UTF-8
// text beyond ASCII would be negative, fall below 0x20 and be refused.
bool IsInputText(std::string_view s) {
  if (s.empty() || s.size() > kMaxInputText) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string FloatText(float v) { return FloatToText(v); }

// A number that parses but lies out of range has already been written to `out` when this returns
// false.
bool ReadFloat(std::string_view s, float& out, float lo, float hi) {
  return TextToFloat(s, out) && std::isfinite(out) && out >= lo && out <= hi;
}

namespace {

// A replay line holds no spaces inside a set's value: they are written as \u0020.
std::string Escape(const std::string& text) {
  std::string v;
  for (char ch : text) v += ch == ' ' ? std::string("\\u0020") : std::string(1, ch);
  return v;
}

std::string Unescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value.substr(i, 6) == "\\u0020") { out += ' '; i += 5; }
    else out += value[i];
  }
  return out;
}

bool InRange(Vec2 v, float lo, float hi) {
  return std::isfinite(v.x) && std::isfinite(v.y) && v.x >= lo && v.x <= hi && v.y >= lo && v.y <= hi;
}

// What a field must be, for messages.
std::string Says(F f) {
  switch (f) {
    case F::Finger: return "a finger (0 to " + std::to_string(kMaxFinger) + ")";
    case F::Point: return "a point in canvas units, each from " + FloatText(-kCanvasReach) + " to " + FloatText(kCanvasReach);
    case F::Unit: return "two numbers from -1 to 1";
    case F::View: return "the view's two sizes in pixels (1 to " + FloatText(kMaxView) + ") and the window's shape (" +
                         FloatText(kMinAspect) + " to " + FloatText(kMaxAspect) + ")";
    case F::Key: return "a key or gamepad button name";
    case F::Name: return "a name of 1 to " + std::to_string(kMaxInputText) + " characters, no control characters";
    case F::Method: return "Class.Method (or Class.field), without spaces";
    case F::Value: return "a number, flag, text or list of numbers, up to " + std::to_string(kMaxInputText) + " characters as JSON";
    case F::Scale: return "a number from 0 to " + FloatText(kMaxTimeScale);
    case F::Focus: return "lost or back";
  }
  return {};
}

bool IsMethod(std::string_view m) {
  return IsInputText(m) && m.find('.') != std::string_view::npos && m.find(' ') == std::string_view::npos;
}

bool IsValueText(const std::string& t) { return IsInputText(t) && Unescape(Escape(t)) == t; }

// The rule for a field already in an event. Read and FromScript call it for names, methods and
// values, but check numbers against limits of their own, and Says puts the limits into words; a
// changed limit has to agree in all four.
bool Holds(F f, const InputEvent& e) {
  switch (f) {
    case F::Finger: return e.finger >= 0 && e.finger <= kMaxFinger;
    case F::Point: return InRange(e.at, -kCanvasReach, kCanvasReach);
    case F::Unit: return InRange(e.at, -1, 1);
    case F::View: return InRange(e.at, 1, kMaxView) && std::isfinite(e.value) && e.value >= kMinAspect && e.value <= kMaxAspect;
    case F::Key: return IsKeyName(e.name);
    case F::Name: return IsInputText(e.name);
    case F::Method: return IsMethod(e.method);
    case F::Value: return IsValueText(e.text);
    case F::Scale: return std::isfinite(e.value) && e.value >= 0 && e.value <= kMaxTimeScale;
    case F::Focus: return true;
  }
  return false;
}

// Must give as many words as WordsOf counts, in the order Read takes them. Key and Name go out as
// they are, spaces included, which works because they stand last in their rows.
std::string Write(F f, const InputEvent& e) {
  switch (f) {
    case F::Finger: return std::to_string(e.finger);
    case F::Point:
    case F::Unit: return FloatText(e.at.x) + " " + FloatText(e.at.y);
    case F::View: return FloatText(e.at.x) + " " + FloatText(e.at.y) + " " + FloatText(e.value);
    case F::Key:
    case F::Name: return e.name;
    case F::Method: return e.method;
    case F::Value: return Escape(e.text);
    case F::Scale: return FloatText(e.value);
    case F::Focus: return e.flag ? "lost" : "back";
  }
  return {};
}

// The next n words of rest, or all of it when `all`.
bool Take(std::string_view& rest, int n, bool all, std::vector<std::string_view>& out) {
  // Cuts words off the front of `rest` and leaves the remainder for the next field: with n = 1,
  // "Door.open Big Door" gives "Door.open" and leaves "Big Door". The views point into the
  // caller's line, so they last no longer than it does.
  out.clear();
  if (all) {
    // Succeeds even on an empty rest, handing on one empty word; the check of the field has to
    // refuse it.
    out.push_back(rest);
    rest = {};
    return true;
  }
  for (int i = 0; i < n; ++i) {
    if (rest.empty()) return false;
    size_t sp = rest.find(' ');
    out.push_back(rest.substr(0, sp));
    rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
  }
  return true;
}

int WordsOf(F f) { return f == F::View ? 3 : f == F::Point || f == F::Unit ? 2 : 1; }

bool Read(F f, const std::vector<std::string_view>& w, InputEvent& e) {
  switch (f) {
    case F::Finger: {
      // The whole word must be used up: "3x" parses as 3 but stops before the x, and is refused.
      // "-1" parses fully and then fails in Holds.
      auto r = std::from_chars(w[0].data(), w[0].data() + w[0].size(), e.finger);
      return r.ec == std::errc() && r.ptr == w[0].data() + w[0].size() && Holds(f, e);
    }
    case F::Point: return ReadFloat(w[0], e.at.x, -kCanvasReach, kCanvasReach) && ReadFloat(w[1], e.at.y, -kCanvasReach, kCanvasReach);
    case F::Unit: return ReadFloat(w[0], e.at.x, -1, 1) && ReadFloat(w[1], e.at.y, -1, 1);
    case F::View:
      return ReadFloat(w[0], e.at.x, 1, kMaxView) && ReadFloat(w[1], e.at.y, 1, kMaxView) &&
             ReadFloat(w[2], e.value, kMinAspect, kMaxAspect);
    case F::Key:
    case F::Name: e.name = std::string(w[0]); return Holds(f, e);
    case F::Method: e.method = std::string(w[0]); return Holds(f, e);
    // Unescaped before the check, so the length limit applies to the text itself and not to its
    // longer form in the line.
    case F::Value: e.text = Unescape(w[0]); return Holds(f, e);
    case F::Scale: return ReadFloat(w[0], e.value, 0, kMaxTimeScale);
    case F::Focus:
      e.flag = w[0] == "lost";
      return w[0] == "lost" || w[0] == "back";
  }
  return false;
}

// A value a set may give: a number, flag or text, or a short list of numbers (vectors, colours).
bool PlainValue(const json& v) {
  // Null, objects, nested lists and the empty list are refused: [1, 2, 3] passes, while [1, "a"]
  // and a list of five numbers do not.
  if (v.is_number() || v.is_boolean() || v.is_string()) return true;
  if (!v.is_array() || v.empty() || v.size() > 4) return false;
  return std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); });
}

// One field from a script action's JSON; `from` names where it stood, for the message.
bool FromScript(F f, const json& j, const std::string& from, InputEvent& e, std::string& why) {
  // `how` collects the detail of what went wrong, and the last lines append it to the general rule
  // from Says. Only a name or method that is not a string leaves early with a message of its own.
  const std::string name = "\"" + from + "\"";
  std::string how;
  auto pair = [&](float reach) {
    if (!j.is_array() || j.size() != 2) { how = "expected [x, y], got " + JsonTypeName(j); return false; }
    return JsonToFloat(j[0], -reach, reach, e.at.x, how) && JsonToFloat(j[1], -reach, reach, e.at.y, how);
  };
  bool ok = false;
  switch (f) {
    case F::Finger: ok = JsonToInt(j, 0, kMaxFinger, e.finger, how); break;
    case F::Point: ok = pair(kCanvasReach); break;
    case F::Unit: ok = pair(1); break;
    case F::Key:
    case F::Name:
    case F::Method:
      if (!j.is_string()) { why = name + " must be a string"; return false; }
      (f == F::Method ? e.method : e.name) = j.get<std::string>();
      ok = Holds(f, e);
      break;
    case F::Value:
      ok = PlainValue(j);
      // The value is kept as compact JSON, so a string keeps its quotes: hi is stored as "hi",
      // four characters that count towards the limit. Control characters come out escaped, which
      // lets such strings pass IsInputText.
      if (ok) e.text = j.dump();
      ok = ok && Holds(f, e);
      break;
    case F::Scale: ok = JsonToFloat(j, 0.f, kMaxTimeScale, e.value, how); break;
    case F::Focus:
      ok = j.is_boolean();
      if (ok) e.flag = !j.get<bool>();  // the script says whether the game has focus
      else how = "must be true or false";
      break;
    // No row with a script key has this field; `ok` stays false, so one that did would be refused.
    case F::View: break;
  }
  if (!ok) why = name + " must be " + Says(f) + (how.empty() ? "" : ": " + how);
  return ok;
}

}  // namespace

// Returns an empty string when every field of the event's kind holds, otherwise a message about
// the first that does not. Members the kind does not use are not looked at.
std::string CheckEvent(const InputEvent& e) {
  const InputKind& row = KindOf(e.kind);
  for (const InputSlot& s : row.fields)
    if (!Holds(s.field, e)) return "\"" + std::string(row.word) + "\" (" + std::string(row.noun) + ") needs " + Says(s.field);
  return {};
}

std::string EventLine(const InputEvent& e) {
  const InputKind& row = KindOf(e.kind);
  std::string line(row.word);
  for (const InputSlot& s : row.fields) line += " " + Write(s.field, e);
  return line;
}

bool ParseEventLine(std::string_view line, InputEvent& e, std::string& why) {
  const size_t sp = line.find(' ');
  const std::string_view word = line.substr(0, sp);
  std::string_view rest = sp == std::string_view::npos ? std::string_view{} : line.substr(sp + 1);
  const auto& kinds = InputKinds();
  auto row = std::find_if(kinds.begin(), kinds.end(), [&](const InputKind& k) { return k.word == word; });
  if (row == kinds.end()) { why = "unknown line \"" + std::string(word.substr(0, 32)) + "\""; return false; }
  // Starts from a fresh event, so nothing the caller had in `e` is left over. After a failure it
  // may be partly filled.
  e = InputEvent{row->kind};
  std::vector<std::string_view> w;
  for (size_t i = 0; i < row->fields.size(); ++i) {
    const F f = row->fields[i].field;
    const bool last = i + 1 == row->fields.size();
    // These may run to the end of the line when they come last, so "press Big Door" names one
    // thing with a space in it. Value is left out because its spaces are escaped.
    const bool text = f == F::Key || f == F::Name || f == F::Method;
    if (!Take(rest, WordsOf(f), last && text, w) || !Read(f, w, e)) {
      why = f == F::Key ? "unknown key \"" + std::string(w.empty() ? std::string_view{} : w[0].substr(0, 64)) + "\""
                        : "\"" + std::string(word) + "\" (" + std::string(row->noun) + ") needs " + Says(f);
      return false;
    }
  }
  // Catches words left over, as in "focus lost now". A kind without fields never looks at `rest`,
  // so there any space after the word is refused, even with nothing behind it.
  if (!rest.empty() || (row->fields.empty() && sp != std::string_view::npos)) {
    why = "\"" + std::string(word) + "\" (" + std::string(row->noun) + ") has more than it takes";
    return false;
  }
  return true;
}

// Each key is listed once, in table order, though the three pointer rows share one.
std::vector<std::string> ScriptKeys() {
  std::vector<std::string> keys;
  for (const InputKind& row : InputKinds())
    if (!row.script.empty() && std::find(keys.begin(), keys.end(), row.script) == keys.end()) keys.emplace_back(row.script);
  return keys;
}

// `a` must be an object that holds `key`, since indexing a const JSON object with an absent key is
// undefined. Events are appended to `out`; if a later entry of a set fails, those of the earlier
// entries stay there.
bool ScriptEvents(const json& a, const std::string& key, std::vector<InputEvent>& out, std::string& why) {
  const auto& kinds = InputKinds();
  const json& value = a[key];
  const InputKind* row = nullptr;
  std::string words;
  for (const InputKind& k : kinds) {
    if (k.script != key) continue;
    // Most keys settle on their first row. A byWord key goes on until the value equals a row's
    // word: "up" passes over down and move, and any other word ends with all three listed in the
    // message.
    if (!k.byWord || (value.is_string() && value.get<std::string>() == k.word)) { row = &k; break; }
    words += (words.empty() ? "" : ", ") + std::string(k.word);
  }
  if (!row) { why = "\"" + key + "\" must be one of " + words; return false; }
  // The entries a set gives, or the one action.
  std::vector<std::pair<std::string, const json*>> entries;
  if (row->each) {
    if (value.is_object())
      for (auto& [k, v] : value.items()) entries.emplace_back(k, &v);
    // A set that is no object, or an empty one, still gets one entry with a null value. The "*key"
    // step below then fails on it, which yields the message instead of silently making no event.
    if (entries.empty()) entries.emplace_back("", nullptr);
  } else {
    entries.emplace_back("", &value);
  }
  // Each entry of a set becomes an event of its own, and all of them read the same "on" name from
  // the action.
  for (auto& [entryKey, entryValue] : entries) {
    InputEvent e{row->kind};
    for (const InputSlot& s : row->fields) {
      const std::string from = s.from ? s.from : "";
      std::string fault;
      bool ok = true;
      // The entry's key is wrapped as a JSON string so that FromScript can check it like any other
      // value.
      if (from == "*key") ok = entryValue && FromScript(s.field, json(entryKey), key, e, fault);
      else if (from == "*value") ok = entryValue && FromScript(s.field, *entryValue, key, e, fault);
      else if (from.empty()) ok = FromScript(s.field, value, key, e, fault);
      else if (!a.contains(from)) {
        // Finger keeps the default of a new event, so a pointer action may leave "id" out but not
        // "at".
        if (from == "id") continue;  // the mouse
        ok = false;
        fault = std::string(row->noun) + " needs \"" + from + "\": " + Says(s.field);
      } else {
        ok = FromScript(s.field, a[from], from, e, fault);
      }
      if (!ok) {
        // For a set the detailed fault is dropped in favour of one message that shows the whole
        // expected shape.
        why = row->each ? std::string(row->noun) + " needs {\"Class.field\": value} (" + Says(F::Value) + ") and \"on\": " + Says(F::Name)
                        : fault;
        return false;
      }
    }
    out.push_back(e);
    // A key in a script is a full tap: the copy carries the same name and follows directly after
    // the press, so the key is not left held down.
    if (row->tap) {
      InputEvent up = e;
      up.kind = row->then;
      out.push_back(up);
    }
  }
  return true;
}

}  // namespace nh
