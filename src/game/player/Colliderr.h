#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Solid-contact handler on a body child: a ram kills the vulnerable ship and removes
// the parent (an enemy, an obstacle, or the ship itself).
class Colliderr : public Behaviour {
 public:
  EntityRef parent;  // carried in the data; the removal uses the actual parent
  TemplateRef Bang;
  int score = 0;
  bool isObjective = false;  // on an enemy its DamageHandler's mark counts as well

  // The other party is the ship and it is not invulnerable.
  static bool IsVulnerableShip(const Entity* other);
  static void describe(Describe<Colliderr>& d);
  void onSolidContact(const Contact& c) override;
};

}  // namespace nh::game
