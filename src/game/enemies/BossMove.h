#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The boss's attack: every window of the countdown it charges left, steering to the
// ship's height sampled when the window opened, then flies back to where it started.
// Starts switched off; MoveBackStop switches it on when the boss has arrived.
class BossMove : public Behaviour {
 public:
  float maxSpeed = 5;
  float timer = 12;  // negative: the attack window is open
  float initialposx = 0;
  float MaxMoveForward = -6.5f;  // anchored x, from the parent's left edge
  float aimCeiling = 1e9f;  // the highest height a charge steers to: keeps the hull under the HUD
  float rearm = 13;  // seconds from the end of one window to the next (a boss's phases set it)
  Vec3 playerpos{};
  bool goback = false;
  bool goforward = false;
  int fh = 1;  // a charge starts when this is 1 as the window opens
  int th = 1;  // the aim is sampled when this is 1 as the window opens

  static void describe(Describe<BossMove>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
