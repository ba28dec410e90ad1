/*
 * Turns one solid contact into its consequences in order: explosion, the ship's death if it was
 * hit while vulnerable, objective count, score with its popup, and removal of the parent. The
 * parent is destroyed last because its mark and position are read first.
 */
#include "game/player/Colliderr.h"

#include "engine/physics/collider.h"
#include "game/common.h"
#include "game/enemies/DamageHandler.h"
#include "game/player/PlayerDamageHandler.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/SFX.h"
#include "game/state/ScorePopups.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(Colliderr);

void Colliderr::describe(Describe<Colliderr>& d) {
  d.field("parent", &Colliderr::parent).field("Bang", &Colliderr::Bang).field("score", &Colliderr::score, kPointsRange)
      .field("isObjective", &Colliderr::isObjective);
}

bool Colliderr::IsVulnerableShip(const Entity* other) {
  return other && other->compareTag("Player") && other->layer() != 10;
}

void Colliderr::onSolidContact(const Contact& c) {
  if (!Bang.empty()) {
    SpawnAtSelf(entity(), Bang);
    PlaySound(SFX::bang);
  }
  if (IsVulnerableShip(c.other))
    if (Entity* ship = world().findWithTag("Player"))
      if (auto* dh = ship->get<PlayerDamageHandler>()) dh->Die();
  // On an enemy the mark is the enemy's, wherever its data put it: a shot-down
  // death counts the same target.
  Entity* removed = entity().parent();
  // Two marks on one target still add one.
  if (isObjective || (removed && DamageHandler::MarkedObjective(*removed)))
    ObjectiveHelper::Objectivescore = AddSaturated(ObjectiveHelper::Objectivescore, 1);
  // Points are given for any solid contact, not just for a hit on the ship.
  Variables::AddScore(score);
  ScorePopups::Show(world(), (removed ? *removed : entity()).position(), score);
  world().destroy(removed);
}

}  // namespace nh::game
