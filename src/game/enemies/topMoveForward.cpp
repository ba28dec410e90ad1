/*
 * Turns an upward step by the entity's current rotation and moves by it, so the flight follows a
 * later turn as well.
 */
#include "game/enemies/topMoveForward.h"

namespace nh::game {

NH_BEHAVIOUR(topMoveForward);

void topMoveForward::describe(Describe<topMoveForward>& d) { d.field("maxSpeed", &topMoveForward::maxSpeed); }

void topMoveForward::onUpdate() {
  const Vec2 step = Rotate({0, maxSpeed * world().deltaTime()}, entity().rotation());
  entity().translate({step.x, step.y, 0});
}

}  // namespace nh::game
