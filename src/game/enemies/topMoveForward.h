#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Flies along its own local +y axis, the way a turret was looking when it fired.
class topMoveForward : public Behaviour {
 public:
  float maxSpeed = 5.0f;

  static void describe(Describe<topMoveForward>& d);
  void onUpdate() override;
};

}  // namespace nh::game
