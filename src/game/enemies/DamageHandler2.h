#pragma once
#include "engine/core/world.h"

namespace nh::game {

// An enemy that leaves a wreck: on death it explodes and scores once, and its
// entity stays with the picture and bodies switched off and the wreck child shown.
class DamageHandler2 : public Behaviour {
 public:
  int health = 1;
  int score = 0;
  EntityRef Destroyed;  // the wreck picture (a child)
  EntityRef collision;  // the solid-contact part (a child)
  TemplateRef Bang;
  TemplateRef Shot;
  bool bang = false;     // set on the first frame; cleared once the death has run
  bool diedone = true;   // the death is still to run
  Vec3 AnimOffset{-1, 0, 0};  // where the hit spark goes, from the entity's position

  static void describe(Describe<DamageHandler2>& d);
  void onStart() override;
  void onTrigger(Collider& other) override;
  void onUpdate() override;

 private:
  void Die();
};

}  // namespace nh::game
