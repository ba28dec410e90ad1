/*
 * Keeps the pressed state of the direction buttons between their press and release events, for
 * onUpdate to read.
 */
#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The four on-screen direction buttons; pushes the ship while they are held.
class DpadHandler : public Behaviour {
 public:
  bool Up = false, Down = false, Left = false, Right = false;
  // Shared by all instances. It blocks the movement but leaves the held flags alone, so a
  // direction still held when the lock ends pushes the ship again.
  inline static bool disabled = false;
  EntityRef playerinstance;

  void UpDown() { Up = true; }
  void UpUp() { Up = false; }
  void DownDown() { Down = true; }
  void DownUp() { Down = false; }
  void LeftDown() { Left = true; }
  void LeftUp() { Left = false; }
  void RightDown() { Right = true; }
  void RightUp() { Right = false; }
  static bool isDisabled() { return disabled; }
  static void SetDpadActive(bool toggle) { disabled = !toggle; }

  static void describe(Describe<DpadHandler>& d);
  void onUpdate() override;
};

}  // namespace nh::game
