/*
 * Raises the entity while it is below maxMovement and the "MovePoint" reference is nearer than
 * distance_movementStart.
 */
#include "game/enemies/MoveUp.h"

#include "game/enemies/MoverSupport.h"

namespace nh::game {

NH_BEHAVIOUR(MoveUp);

void MoveUp::describe(Describe<MoveUp>& d) {
  d.field("maxSpeed", &MoveUp::maxSpeed).field("maxMovement", &MoveUp::maxMovement)
      .field("distance_movementStart", &MoveUp::distance_movementStart).field("player", &MoveUp::player);
}

void MoveUp::onUpdate() {
  Entity* ref = CachedByTag(world(), player, "MovePoint");
  // Height first: once there, the reference is no longer needed.
  if (!(entity().position().y < maxMovement)) return;
  if (!ref || !(Distance(entity().position(), ref->position()) < distance_movementStart)) return;
  // The height is not clamped: from 0.01 below the limit a step of 0.03 ends 0.02 above it, and
  // the next frame stops.
  entity().translate({0, maxSpeed * world().deltaTime(), 0});
}

}  // namespace nh::game
