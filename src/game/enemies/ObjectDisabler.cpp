/*
 * Switches a fixed set of the entity's own components off at the start and on again once, when its
 * local x drops below distance. The start has to run before the first check, because it sets that
 * distance. The self-destruct parts are in the set, so their edge checks wait for the waking too.
 */
#include "game/enemies/ObjectDisabler.h"

#include "engine/render/renderers.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/DamageHandler2.h"
#include "game/enemies/Parts.h"
#include "game/enemies/SelfDestruct.h"
#include "game/enemies/SelfDestruct2.h"

namespace nh::game {

NH_BEHAVIOUR(ObjectDisabler);

void ObjectDisabler::describe(Describe<ObjectDisabler>& d) {
  d.field("Enabled", &ObjectDisabler::Enabled).field("extended", &ObjectDisabler::extended)
      .field("distance", &ObjectDisabler::distance);
}

void ObjectDisabler::switchDormantSet(bool on) {
  Entity& e = entity();
  // Only the entity's own parts, in this order; children keep their state.
  Component* parts[] = {e.get<DamageHandler>(),         e.get<DamageHandler2>(),
                        ColliderOfShape(e, "polygon"), ColliderOfShape(e, "box"),
                        ColliderOfShape(e, "circle"),  e.get<SpriteRenderer>(),
                        e.get<SelfDestruct>(),          e.get<SelfDestruct2>()};
  // A part the entity lacks is null and passed over; of several colliders with the same shape only
  // the first is switched.
  for (Component* c : parts)
    if (c) c->setEnabled(on);
}

void ObjectDisabler::onStart() {
  distance = extended ? 120 : 100;
  switchDormantSet(false);
}

void ObjectDisabler::onUpdate() {
  if (Enabled) return;
  if (!(entity().localPosition().x < float(distance))) return;
  // Switches on whatever of the set exists, even a part that was already disabled before the
  // start.
  switchDormantSet(true);
  Enabled = true;
}

}  // namespace nh::game
