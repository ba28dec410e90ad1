#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Pulls its entity left until it is within maxMove of the "MovePoint" reference, then
// switches on the entity's BossMove. Never switches itself off.
class MoveBackStop : public Behaviour {
 public:
  float maxSpeed = 5;
  float maxMove = 0;
  EntityRef player;  // the "MovePoint" reference, not the ship

  static void describe(Describe<MoveBackStop>& d);
  void onUpdate() override;
};

}  // namespace nh::game
