#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace nh {

// One thing that reached the game between two frames, in the order it happened.
// Sources (the window, an input script, a replay, a bot) produce them; the frame's
// input phase applies them. Which members a kind uses is noted beside it.
struct InputEvent {
  enum class Kind : uint8_t {
    PointerDown, PointerMove, PointerUp,  // finger (0 the mouse), at: canvas units
    KeyDown, KeyUp,                       // name: a key or gamepad button (engine/input/keys.h)
    PadStick,                             // at: the gamepad's left stick as read, -1..1, y up
    Axes,                                 // at: axes held as by a stick until changed (scripts)
    Back,                                 // the back key went down (and up) in this frame
    Focus,                                // flag: true when lost or sent to the background
    Ad,                                   // name: an ad outcome
    Resize,                               // at: the logical view in pixels, value: the window's width / height
    Press, Release, Click,                // name: a button's entity, by name or path (scripts)
    Call,                                 // name: entity, method: "Class.Method" (scripts)
    Set,                                  // name: entity, method: "Class.field", text: the value as JSON (scripts)
    TimeScale,                            // value
  };
  InputEvent() = default;
  explicit InputEvent(Kind k) : kind(k) {}

  Kind kind = Kind::Back;
  int finger = 0;
  Vec2 at;
  float value = 0;
  bool flag = false;
  std::string name, method, text;

  bool operator==(const InputEvent&) const = default;

  static InputEvent Pointer(Kind k, int finger, Vec2 at) { InputEvent e(k); e.finger = finger; e.at = at; return e; }
  static InputEvent Key(const std::string& name, bool down) {
    InputEvent e(down ? Kind::KeyDown : Kind::KeyUp);
    e.name = name;
    return e;
  }
  static InputEvent WithAt(Kind k, Vec2 at) { InputEvent e(k); e.at = at; return e; }
  static InputEvent Named(Kind k, const std::string& name) { InputEvent e(k); e.name = name; return e; }
  static InputEvent FocusLost(bool lost) { InputEvent e(Kind::Focus); e.flag = lost; return e; }
  static InputEvent Resized(Vec2 view, float windowAspect) {
    InputEvent e(Kind::Resize);
    e.at = view;
    e.value = windowAspect;
    return e;
  }
};

// Everything one frame gets from outside: its time step and its events.
struct InputRecord {
  float dt = 0;  // seconds since the previous frame, as the front end measured or fixed it
  std::vector<InputEvent> events;
  bool operator==(const InputRecord&) const = default;
};

}  // namespace nh
