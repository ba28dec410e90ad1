#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "session/input_record.h"

namespace nh {

// ---- what an input event, a replay and an input script may hold ----
// The recorder, the replay reader, the input-script reader and the record applier all
// hold events to these, so what a script can say a replay can hold, and back.
constexpr size_t kMaxInputText = 256;  // an entity path, key name, ad outcome or a set's value
constexpr int kMaxFinger = 1023;
constexpr float kCanvasReach = 1e6f;   // canvas units either way from the view centre
constexpr float kMaxTimeScale = 100;
constexpr float kMaxView = 65536;      // the logical view, pixels either way
constexpr float kMinAspect = 0.01f, kMaxAspect = 100;  // a window's width / height
// An input script says up to this many events of one frame; a replay keeps that and room
// for what the window and the ad services bring to the same frame.
constexpr size_t kMaxScriptFrameEvents = 4096;
constexpr size_t kMaxFrameEvents = kMaxScriptFrameEvents + 1024;

// Text that can stand in a replay line: 1..kMaxInputText bytes, no control characters.
bool IsInputText(std::string_view s);

// One field of an event: which member it fills, how it is checked, written and read.
enum class InputField : uint8_t {
  Finger,   // finger: 0..kMaxFinger                      script "id" (0 when left out)
  Point,    // at: canvas units within kCanvasReach        script "at"
  Unit,     // at: each -1..1                              script: the action's value
  View,     // at: pixels 1..kMaxView, value: the shape    (the window only)
  Key,      // name: a key or gamepad button name          script: the action's value
  Name,     // name: input text                            script: the action's value, or "on"
  Method,   // method: input text with a '.'               script: the action's value, or a set's field
  Value,    // text: a plain JSON value as text            script: a set's value
  Scale,    // value: 0..kMaxTimeScale                     script: the action's value
  Focus,    // flag: "lost" / "back"                       script: true when the game has focus
};

// Where a script action gives a field: "" its kind key's value, "on", "id" (0 when left
// out), "at", or for one entry of a set's object "*key" / "*value".
struct InputSlot {
  InputField field;
  const char* from;
};

// One kind of event: its replay word, its input-script key and its fields in line order
// (the last text field takes the rest of the line).
struct InputKind {
  InputEvent::Kind kind;
  std::string_view word;    // the replay line's first word
  std::string_view noun;    // for messages
  std::string_view script = {};  // the input-script key that says it; empty: only the window makes it
  std::vector<InputSlot> fields = {};
  // Script shapes. byWord: the rows sharing a key are chosen by the action's value
  // naming their word (pointer down/move/up). each: one event per entry of the action's
  // object (set). tap: the kind `then` follows straight after (a key's down, then up).
  bool byWord = false;
  bool each = false;
  bool tap = false;
  InputEvent::Kind then = InputEvent::Kind::Back;
};

const std::vector<InputKind>& InputKinds();
const InputKind& KindOf(InputEvent::Kind k);

// Empty when the event keeps every limit of its kind; else why not.
std::string CheckEvent(const InputEvent& e);
// The event as a replay line (no newline), and back; ParseEventLine is false with why.
std::string EventLine(const InputEvent& e);
bool ParseEventLine(std::string_view line, InputEvent& e, std::string& why);
// Numbers as replay lines hold them: locale-free, exact for floats.
std::string FloatText(float v);
bool ReadFloat(std::string_view s, float& out, float lo, float hi);  // finite, within lo..hi, nothing after
// The input-script keys that name an event, in table order.
std::vector<std::string> ScriptKeys();
// The events one input-script action says (its kind key is `key`); false with why,
// which starts with the key the fault is in.
bool ScriptEvents(const nlohmann::json& action, const std::string& key, std::vector<InputEvent>& out, std::string& why);

}  // namespace nh
