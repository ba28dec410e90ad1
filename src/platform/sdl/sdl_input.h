#pragma once
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "platform/sdl/letterbox.h"
#include "session/input_source.h"

namespace nh {

// Turns SDL events into the game's input: every finger on its own (the mouse is one
// more finger; the mouse events that touch synthesises are ignored so a tap counts
// once), keys and gamepad buttons by their binding names, the gamepad's left stick,
// focus and the view's size. Controllers are opened as they are plugged in. Events
// are collected in order as they are polled and go into the next frame's record.
class SdlInput : public InputSource {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The window's size in points (mouse and touch coordinates).
  void setWindow(float w, float h);
  // The letterboxed view in pixels: the first is where the run starts, a change is an
  // event of the next frame.
  void setView(float w, float h, float windowAspect);
  // True when the event was input (consumed, perhaps ignored).
  bool handle(const SDL_Event& e);
  // Focus lost (or the app sent away): every finger and key lifts first, as their up
  // events may never come. Then focus back.
  void setFocusLost(bool lost);
  // Lifts every finger and key.
  void releaseAll();
  // What was collected since the last frame goes into this one.
  void fill(int frame, InputRecord& record) override;
  const std::vector<InputEvent>& pending() const { return events_; }

  struct PointerEvent {
    std::string phase;  // "down", "move", "up"
    int id;             // 0 the mouse, 1.. fingers
    Vec2 at;            // canvas units
    bool operator==(const PointerEvent&) const = default;
  };
  struct KeyEvent {
    std::string name;
    bool down;
  };
  // The pointer and key events among the pending ones, in order.
  std::vector<PointerEvent> pendingPointers() const;
  std::vector<KeyEvent> pendingKeys() const;
  Vec2 padStick() const { return pad_; }  // raw, x right, y up

  // Binding names ("Space", "Z", "PadA"); empty for keys nothing can bind.
  static std::string KeyName(SDL_Keycode k);
  static std::string PadButtonName(Uint8 b);

 private:
  void pointer(const char* phase, int id, float wx, float wy);
  int fingerSlot(SDL_FingerID f, bool create);
  void key(const std::string& name, bool down);
  void setPad(Vec2 v);

  Letterbox lb_;
  float winW_ = 1280, winH_ = 720;
  std::vector<InputEvent> events_;
  Vec2 view_;
  float aspect_ = 0;
  bool focusLost_ = false;
  std::map<SDL_FingerID, int> fingers_;  // touch finger -> pointer id (1..)
  std::map<int, Vec2> down_;             // pointer ids down on the view, last place
  bool mouseDown_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<std::string, bool> held_;
  Vec2 pad_;
};

}  // namespace nh
