/*
 * Takes hits through trigger contacts and, once health runs out, swaps the enemy's picture and
 * colliders for its wreck. The entity stays in the world, so diedone, not removal, is what keeps
 * the death from running again.
 */
#include "game/enemies/DamageHandler2.h"

#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "game/common.h"
#include "game/enemies/Parts.h"
#include "game/state/SFX.h"
#include "game/state/ScorePopups.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(DamageHandler2);

void DamageHandler2::describe(Describe<DamageHandler2>& d) {
  d.field("health", &DamageHandler2::health, kHealthRange).field("score", &DamageHandler2::score, kPointsRange)
      .field("Destroyed", &DamageHandler2::Destroyed).field("collision", &DamageHandler2::collision)
      .field("Bang", &DamageHandler2::Bang).field("Shot", &DamageHandler2::Shot)
      .field("bang", &DamageHandler2::bang).field("diedone", &DamageHandler2::diedone)
      .field("AnimOffset", &DamageHandler2::AnimOffset);
}

void DamageHandler2::onStart() {
  if (Entity* wreck = Destroyed.get()) wreck->setActive(false);
  // Overrides whatever value the data gave, so a death after the start has its explosion and
  // sound.
  bang = true;
}

void DamageHandler2::onTrigger(Collider&) {
  if (health >= 2) {
    PlaySound(SFX::shot);
    // The offset is added unrotated: with the default, an enemy at x 4 sparks at x 3 whichever way
    // it faces.
    SpawnAt(world(), Shot, entity().position() + AnimOffset, entity().rotation());
  }
  health = AddSaturated(health, -1);
}

void DamageHandler2::onUpdate() {
  // Health stays at or below 0 after death, so without the flag every later update would score
  // again.
  if (health <= 0 && diedone) {
    Die();
    diedone = false;
  }
}

void DamageHandler2::Die() {
  if (bang) {
    SpawnAtSelf(entity(), Bang);
    PlaySound(SFX::bang);
  }
  Variables::AddScore(score);
  ScorePopups::Show(world(), entity().position(), score);
  bang = false;
  if (auto* sr = entity().get<SpriteRenderer>()) sr->setEnabled(false);
  if (Collider* poly = ColliderOfShape(entity(), "polygon")) poly->setEnabled(false);
  if (Entity* body = collision.get()) body->setActive(false);
  if (Entity* wreck = Destroyed.get()) wreck->setActive(true);
}

}  // namespace nh::game
