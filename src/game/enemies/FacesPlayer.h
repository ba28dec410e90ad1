#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Turns the entity about z so that its local +y axis points at the ship, at most
// rotSpeed degrees per second, along the shorter way.
class FacesPlayer : public Behaviour {
 public:
  float rotSpeed = 80;
  EntityRef player;  // the ship, cached

  // The rotation that points local +y from `from` at `to`; -90 when they coincide.
  static float AimAngle(Vec3 from, Vec3 to);
  static void describe(Describe<FacesPlayer>& d);
  void onUpdate() override;
};

}  // namespace nh::game
