/*
 * Copies the sound references set on the instance into statics at start, so code such as
 * BullDamageHandler can play them without a reference to this entity; a later instance's onStart
 * replaces them.
 */
#include "game/state/SFX.h"

namespace nh::game {

NH_BEHAVIOUR(SFX);

void SFX::describe(Describe<SFX>& d) {
  d.field("PublicBang", &SFX::PublicBang).field("PublicShot", &SFX::PublicShot)
      .field("PublicPickup", &SFX::PublicPickup).field("PublicBossBang", &SFX::PublicBossBang)
      .field("PublicEnemyFireS", &SFX::PublicEnemyFireS).field("PublicEnemyFireR", &SFX::PublicEnemyFireR);
  d.staticField("bang", &bang).staticField("shot", &shot).staticField("pickup", &pickup)
      .staticField("bossbang", &bossbang).staticField("enemyfireR", &enemyfireR).staticField("enemyfireS", &enemyfireS);
}

void SFX::onStart() {
  bang = PublicBang;
  shot = PublicShot;
  pickup = PublicPickup;
  bossbang = PublicBossBang;
  enemyfireR = PublicEnemyFireR;  // paired by letter, not by position
  enemyfireS = PublicEnemyFireS;
}

}  // namespace nh::game
