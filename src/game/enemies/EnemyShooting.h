#pragma once
#include "engine/core/world.h"

namespace nh::game {

// An enemy gun: while the ship is nearer than distance it fires bulletPrefab every
// fireDelay seconds from a muzzle fixed in the entity's axes, on the entity's layer.
class EnemyShooting : public Behaviour {
 public:
  Vec3 bulletOffset{0.5f, 0, 0};
  TemplateRef bulletPrefab;
  int distance = 0;  // world units
  float fireDelay = 0.8f;
  float cooldownTimer = 0;
  EntityRef player;  // the ship, cached
  bool FireS = false;
  bool FireR = false;  // wins over FireS

  static void describe(Describe<EnemyShooting>& d);
  void onUpdate() override;
};

}  // namespace nh::game
