/*
 * Moves its entity left by speed times frame time; the check precedes the step, so it can end
 * slightly past stoppoint.
 */
#include "game/enemies/BgFlow.h"

namespace nh::game {

NH_BEHAVIOUR(BgFlow);

void BgFlow::describe(Describe<BgFlow>& d) {
  d.field("maxSpeed", &BgFlow::maxSpeed).field("stoppoint", &BgFlow::stoppoint);
}

void BgFlow::onUpdate() {
  if (entity().position().x > stoppoint.x) entity().translate({-maxSpeed * world().deltaTime(), 0, 0});
}

}  // namespace nh::game
