#pragma once
#include "engine/core/world.h"

namespace nh::game {

// An ordinary enemy's hit points: each trigger contact is one hit; at 0 it explodes,
// scores, counts towards the stage objective if it is a target, and is removed.
class DamageHandler : public Behaviour {
 public:
  int health = 1;
  int score = 0;
  TemplateRef Bang;      // explosion of a non-boss
  TemplateRef Shot;      // spark where a non-lethal hit lands
  TemplateRef BossBang;  // explosion of a boss
  bool BangAnim = false;
  bool ShotAnim = false;
  bool isObjective = false;
  bool isBOSS = false;
  Vec3 AnimOffset{-0.7f, 0, 0};  // carried in the data only
  Vec3 boomoffset{0.6f, 0.5f, 0};  // carried in the data only

  // An enemy is a target when its DamageHandler or the ram handler on one of its
  // children is marked: either mark counts for every way it dies, once.
  static bool MarkedObjective(const Entity& enemy);

  static void describe(Describe<DamageHandler>& d);
  void onTrigger(Collider& other) override;
  void onUpdate() override;

 private:
  void Die();
};

}  // namespace nh::game
