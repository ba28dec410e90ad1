#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Sinks to the height maxMovement once the "MovePoint" reference is within distance_movementStart.
// The last step is taken in full, so it may overshoot by one frame's step.
class MoveDown : public Behaviour {
 public:
  float maxSpeed = 1.5f;
  float maxMovement = 0;
  float distance_movementStart = 6;
  EntityRef player;  // the "MovePoint" reference

  static void describe(Describe<MoveDown>& d);
  void onUpdate() override;
};

}  // namespace nh::game
