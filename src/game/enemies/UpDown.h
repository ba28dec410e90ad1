#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Bobs between maxMovementd and maxMovementu while the "MovePoint" reference is near.
// The rising and the falling phase both run in one frame, in that order, so the frame
// that turns at the top moves up and back down by the same step.
class UpDown : public Behaviour {
 public:
  float maxSpeed = 1.5f;
  float maxMovementu = 0;
  float maxMovementd = 0;
  float distance_movementStart = 6;
  EntityRef player;  // the "MovePoint" reference
  bool direction = false;  // false rising, true falling

  static void describe(Describe<UpDown>& d);
  void onUpdate() override;
};

}  // namespace nh::game
