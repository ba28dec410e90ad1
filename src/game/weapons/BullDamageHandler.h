#pragma once
#include "engine/core/world.h"

namespace nh::game {

// On a player shot: any contact removes it; meeting an enemy bullet shows a spark, and
// a Shurli shot always ends in an explosion.
class BullDamageHandler : public Behaviour {
 public:
  TemplateRef BullCrash;  // spark against an enemy bullet
  TemplateRef Bang;       // the Shurli shot's explosion
  bool isShurli = false;

  static void describe(Describe<BullDamageHandler>& d);
  void onTrigger(Collider& other) override;
};

}  // namespace nh::game
