/*
 * Answers each trigger contact with the hit sound and a spark at the striking entity's own
 * position and rotation, keeping no count of hits.
 */
#include "game/enemies/NODAMAGE.h"

#include "engine/physics/collider.h"
#include "game/common.h"
#include "game/state/SFX.h"

namespace nh::game {

NH_BEHAVIOUR(NODAMAGE);

void NODAMAGE::describe(Describe<NODAMAGE>& d) { d.field("BullCrash", &NODAMAGE::BullCrash); }

void NODAMAGE::onTrigger(Collider& other) {
  const Entity& o = other.entity();
  SpawnAt(world(), BullCrash, o.position(), o.rotation());
  PlaySound(SFX::shot);
}

}  // namespace nh::game
