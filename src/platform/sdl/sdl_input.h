#pragma once
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "platform/sdl/letterbox.h"

namespace nh {

class World;

// Turns SDL events into the game's input: every finger on its own (the mouse is one
// more finger; the mouse events that touch synthesises are ignored so a tap counts
// once), keys and gamepad buttons by their binding names, and the gamepad's left
// stick. Controllers are opened as they are plugged in. Events are collected as they
// are polled and handed to the UI and input systems in the world's input step.
class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The window's size in points (mouse and touch coordinates).
  void setWindow(float w, float h);
  // True when the event was input (consumed, perhaps ignored).
  bool handle(const SDL_Event& e);
  // Hands what was collected to the world; call from the world's input hook.
  void deliver(World& w);
  // Lifts every finger and key (focus lost: their up events may never come).
  void releaseAll();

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
  const std::vector<PointerEvent>& pendingPointers() const { return pointers_; }
  const std::vector<KeyEvent>& pendingKeys() const { return keys_; }
  Vec2 padStick() const { return pad_; }  // raw, x right, y up

  // Binding names ("Space", "Z", "PadA"); empty for keys nothing can bind.
  static std::string KeyName(SDL_Keycode k);
  static std::string PadButtonName(Uint8 b);

 private:
  void pointer(const char* phase, int id, float wx, float wy);
  int fingerSlot(SDL_FingerID f, bool create);
  void key(const std::string& name, bool down);

  Letterbox lb_;
  float winW_ = 1280, winH_ = 720;
  std::vector<PointerEvent> pointers_;
  std::vector<KeyEvent> keys_;
  std::map<SDL_FingerID, int> fingers_;  // touch finger -> pointer id (1..)
  std::map<int, Vec2> down_;             // pointer ids down on the view, last place
  bool mouseDown_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<std::string, bool> held_;
  Vec2 pad_;
  bool padChanged_ = false;
};

}  // namespace nh
