#include "game/player/PlayerDamageHandler.h"

#include "game/common.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/SFX.h"

namespace nh::game {

NH_BEHAVIOUR(PlayerDamageHandler);

void PlayerDamageHandler::describe(Describe<PlayerDamageHandler>& d) {
  d.field("health", &PlayerDamageHandler::health, kHealthRange).field("Bang", &PlayerDamageHandler::Bang);
  d.method("Die", &PlayerDamageHandler::Die);
}

void PlayerDamageHandler::onTrigger(Collider&) { health = AddSaturated(health, -1); }

void PlayerDamageHandler::onUpdate() {
  if (health <= 0) Die();
}

void PlayerDamageHandler::Die() {
  // One ship, one explosion: a hit and a ram in one frame die once. The ship's own
  // ram handler may have queued its removal already; that is no death yet.
  if (died_) return;
  died_ = true;
  SpawnAtSelf(entity(), Bang);
  PlaySound(SFX::bang);
  ObjectiveHelper::perfect = false;
  world().destroy(&entity());
}

}  // namespace nh::game
