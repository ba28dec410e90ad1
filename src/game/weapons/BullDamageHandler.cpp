/*
 * Ends a player shot on trigger contact, choosing the effects by the other entity's tag and by
 * isShurli.
 */
#include "game/weapons/BullDamageHandler.h"

#include "engine/physics/collider.h"
#include "game/common.h"
#include "game/state/SFX.h"

namespace nh::game {

NH_BEHAVIOUR(BullDamageHandler);

void BullDamageHandler::describe(Describe<BullDamageHandler>& d) {
  d.field("BullCrash", &BullDamageHandler::BullCrash).field("Bang", &BullDamageHandler::Bang)
      .field("isShurli", &BullDamageHandler::isShurli);
}

void BullDamageHandler::onTrigger(Collider& other) {
  if (other.entity().compareTag("EnemyBull")) {
    PlaySound(SFX::shot);
    SpawnAtSelf(entity(), BullCrash);
  }
  // Not an alternative to the spark: a Shurli shot that meets an enemy bullet spawns both effects.
  if (isShurli) {
    SpawnAtSelf(entity(), Bang);
    PlaySound(SFX::bang);
  }
  world().destroy(&entity());
}

}  // namespace nh::game
