#pragma once
#include "engine/core/world.h"

namespace nh::game {

// A turret gun: fires along the entity's local +y axis while the ship is in range,
// always with the R fire sound, putting every bullet on the layer the entity had on
// its first frame.
class topShoot : public Behaviour {
 public:
  Vec3 bulletOffset{0, 0.5f, 0};
  TemplateRef bulletPrefab;
  int bulletLayer = 0;  // taken from the entity on the first frame
  float fireDelay = 0.5f;
  float cooldownTimer = 0;
  int distance = 0;  // world units
  EntityRef player;  // the ship, cached

  static void describe(Describe<topShoot>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
