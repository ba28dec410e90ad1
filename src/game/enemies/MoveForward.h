#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Flies right at a constant speed.
class MoveForward : public Behaviour {
 public:
  float maxSpeed = 5.0f;

  static void describe(Describe<MoveForward>& d);
  void onUpdate() override;
};

}  // namespace nh::game
