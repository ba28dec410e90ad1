#pragma once
#include <string>

#include "engine/core/entity.h"
#include "engine/core/registry.h"

namespace nh {

// Keeps on-screen controls out of the way. On the root of a set of controls:
// everything below draws at idleAlpha, and a control a finger holds (a pressed
// button, a held joystick, with what is below them) at heldAlpha. While keys or a
// gamepad were used last the whole set fades out, and it comes back with the next
// touch. Drawing only: buttons keep their interactable flag and take fingers while
// hidden, so the touch that brings them back also acts. While the game has locked the
// set (setLocked) it hides whatever was used last: nothing of it looks pressable.
// standIn() says how much a stand-in elsewhere (a HUD repeating what a control shows)
// should show: all of it while the set is hidden for keys, none while shown or locked.
class TouchControls : public Component {
 public:
  float idleAlpha = 0.45f;
  float heldAlpha = 1;
  bool hideWithKeys = true;
  float fadeTime = 0.25f;  // seconds of unscaled time to hide or to show

  static void describe(Describe<TouchControls>& d);
  float visibility() const { return visibility_; }  // 0 hidden .. 1 shown
  float standIn() const { return standIn_; }          // 0 .. 1, fading with the set
  bool locked() const { return locked_; }
  void setLocked(bool on) { locked_ = on; }
  // Moves the visibility towards shown or hidden; the UI system calls it every frame.
  void advance(float unscaledDt, bool keysLast);

  void onEnable() override;
  void onDisable() override;
  void dumpState(StateWriter& out) const override;

 private:
  float visibility_ = 1;
  float standIn_ = 0;
  bool hidden_ = false;
  bool locked_ = false;
};

}  // namespace nh
