/*
 * Counts trigger contacts down from health and settles the death in the update. Because onTrigger
 * only lowers the count, several hits before one update still give a single explosion and one
 * award of points. Die() then marks the entity for removal, and that mark keeps the update from
 * running the death again.
 */
#include "game/enemies/DamageHandler.h"

#include "engine/physics/collider.h"
#include "game/common.h"
#include "game/player/Colliderr.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/SFX.h"
#include "game/state/ScorePopups.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(DamageHandler);

void DamageHandler::describe(Describe<DamageHandler>& d) {
  d.field("health", &DamageHandler::health, kHealthRange).field("score", &DamageHandler::score, kPointsRange)
      .field("Bang", &DamageHandler::Bang).field("Shot", &DamageHandler::Shot)
      .field("BossBang", &DamageHandler::BossBang).field("BangAnim", &DamageHandler::BangAnim)
      .field("ShotAnim", &DamageHandler::ShotAnim).field("isObjective", &DamageHandler::isObjective)
      .field("isBOSS", &DamageHandler::isBOSS).field("AnimOffset", &DamageHandler::AnimOffset)
      .field("boomoffset", &DamageHandler::boomoffset);
}

void DamageHandler::onTrigger(Collider& other) {
  // The killing hit shows no spark: the explosion follows.
  if (ShotAnim && health >= 2) {
    PlaySound(SFX::shot);
    const Entity& o = other.entity();
    SpawnAt(world(), Shot, o.position(), o.rotation());
  }
  // The saturating step keeps repeated hits from wrapping the count round to a positive value.
  health = AddSaturated(health, -1);
}

// Looks at the enemy itself and its direct children, no deeper. The yes-or-no result means that
// marks in both places still add only one to the objective.
bool DamageHandler::MarkedObjective(const Entity& enemy) {
  if (const auto* dh = enemy.get<DamageHandler>(); dh && dh->isObjective) return true;
  for (const Entity* c : enemy.children())
    if (const auto* ram = c->get<Colliderr>(); ram && ram->isObjective) return true;
  return false;
}

void DamageHandler::onUpdate() {
  // Rammed in this frame's contacts: it is already gone, scored and counted.
  if (health <= 0 && !entity().isDestroyPending()) Die();
}

void DamageHandler::Die() {
  // BangAnim governs only the explosion and its sound; with it off, the death still scores and
  // counts.
  if (BangAnim) {
    if (!isBOSS) {
      SpawnAtSelf(entity(), Bang);
      PlaySound(SFX::bang);
    } else {
      SpawnAtSelf(entity(), BossBang);
      PlaySound(SFX::bossbang);
    }
  }
  Variables::AddScore(score);
  ScorePopups::Show(world(), entity().position(), score);
  if (MarkedObjective(entity())) ObjectiveHelper::Objectivescore = AddSaturated(ObjectiveHelper::Objectivescore, 1);
  world().destroy(&entity());
}

}  // namespace nh::game
