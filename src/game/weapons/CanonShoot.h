#pragma once
#include "engine/core/world.h"

namespace nh::game {

// A cannon escort's gun: fires every fireDelay seconds while the fire button is held.
class CanonShoot : public Behaviour {
 public:
  Vec3 bulletOffset{0.5f, 0, 0};
  TemplateRef bulletPrefab;
  float fireDelay = 0.4f;
  float cooldownTimer = 0;

  static void describe(Describe<CanonShoot>& d);
  void onUpdate() override;
};

}  // namespace nh::game
