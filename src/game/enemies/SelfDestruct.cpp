/*
 * Destroys the entity once its local x lies below the chosen edge, -95 or, when extended, -120.
 */
#include "game/enemies/SelfDestruct.h"

namespace nh::game {

NH_BEHAVIOUR(SelfDestruct);

void SelfDestruct::describe(Describe<SelfDestruct>& d) { d.field("extended", &SelfDestruct::extended); }

void SelfDestruct::onUpdate() {
  const float edge = extended ? -120.f : -95.f;
  if (entity().localPosition().x < edge) world().destroy(&entity());
}

}  // namespace nh::game
