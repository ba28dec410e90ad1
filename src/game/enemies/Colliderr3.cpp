/*
 * Answers a solid contact with an explosion, a sound and its own removal; the explosion comes
 * first because it takes this entity's position and rotation.
 */
#include "game/enemies/Colliderr3.h"

#include "game/common.h"
#include "game/state/SFX.h"

namespace nh::game {

NH_BEHAVIOUR(Colliderr3);

void Colliderr3::describe(Describe<Colliderr3>& d) { d.field("Bang", &Colliderr3::Bang); }

void Colliderr3::onSolidContact(const Contact&) {
  SpawnAtSelf(entity(), Bang);
  PlaySound(SFX::bang);
  world().destroy(&entity());
}

}  // namespace nh::game
