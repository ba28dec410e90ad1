#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Publishes the stage's shared sound entities through statics.
class SFX : public Behaviour {
 public:
  EntityRef PublicBang, PublicShot, PublicPickup, PublicBossBang, PublicEnemyFireS, PublicEnemyFireR;
  inline static EntityRef bang, shot, pickup, bossbang, enemyfireR, enemyfireS;

  static void describe(Describe<SFX>& d);
  void onStart() override;
};

}  // namespace nh::game
