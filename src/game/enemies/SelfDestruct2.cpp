/*
 * Destroys the entity past a right-hand limit, measured in world x or in anchored x; the two
 * scales differ, hence 12 against 85.
 */
#include "game/enemies/SelfDestruct2.h"

namespace nh::game {

NH_BEHAVIOUR(SelfDestruct2);

void SelfDestruct2::describe(Describe<SelfDestruct2>& d) { d.field("checkGlobal", &SelfDestruct2::checkGlobal); }

void SelfDestruct2::onUpdate() {
  Entity& e = entity();
  const bool past = checkGlobal ? e.position().x > 12.f : e.anchoredPosition().x > 85.f;
  if (past) world().destroy(&e);
}

}  // namespace nh::game
