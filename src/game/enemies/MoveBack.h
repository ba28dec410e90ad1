#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Drifts left (towards the ship) at a constant speed.
class MoveBack : public Behaviour {
 public:
  float maxSpeed = 1.5f;

  static void describe(Describe<MoveBack>& d);
  void onUpdate() override;
};

}  // namespace nh::game
