/*
 * Turns a solid contact into an explosion, points and a visible wreck, without destroying the
 * entity. The wreck is hidden at start, and contact swaps it for the body, the picture and the
 * polygon collider.
 */
#include "game/enemies/Colliderr2.h"

#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "game/common.h"
#include "game/enemies/Parts.h"
#include "game/player/Colliderr.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/SFX.h"
#include "game/state/ScorePopups.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(Colliderr2);

void Colliderr2::describe(Describe<Colliderr2>& d) {
  d.field("collision", &Colliderr2::collision).field("Destroyed", &Colliderr2::Destroyed)
      .field("Bang", &Colliderr2::Bang).field("score", &Colliderr2::score, kPointsRange);
}

void Colliderr2::onStart() {
  if (Entity* wreck = Destroyed.get()) wreck->setActive(false);
}

// The two upward walks are separate because the picture and the polygon may sit on different
// ancestors. Each begins at this entity and stops at its first match, so a renderer or hull
// further up is left alone.
void Colliderr2::onSolidContact(const Contact& c) {
  if (Colliderr::IsVulnerableShip(c.other)) ObjectiveHelper::perfect = false;
  Variables::AddScore(score);
  ScorePopups::Show(world(), entity().position(), score);
  SpawnAtSelf(entity(), Bang);
  PlaySound(SFX::bang);
  if (Entity* body = collision.get()) body->setActive(false);
  if (Entity* wreck = Destroyed.get()) wreck->setActive(true);
  // The picture and the hull usually sit on the enemy above this body child.
  for (Entity* e = &entity(); e; e = e->parent())
    if (auto* sr = e->get<SpriteRenderer>()) { sr->setEnabled(false); break; }
  for (Entity* e = &entity(); e; e = e->parent())
    if (Collider* poly = ColliderOfShape(*e, "polygon")) { poly->setEnabled(false); break; }
}

}  // namespace nh::game
