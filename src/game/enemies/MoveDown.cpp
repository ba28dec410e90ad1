/*
 * Lowers the entity frame by frame while it is above maxMovement and the reference is near enough.
 */
#include "game/enemies/MoveDown.h"

#include "game/enemies/MoverSupport.h"

namespace nh::game {

NH_BEHAVIOUR(MoveDown);

void MoveDown::describe(Describe<MoveDown>& d) {
  d.field("maxSpeed", &MoveDown::maxSpeed).field("maxMovement", &MoveDown::maxMovement)
      .field("distance_movementStart", &MoveDown::distance_movementStart).field("player", &MoveDown::player);
}

void MoveDown::onUpdate() {
  Entity* ref = CachedByTag(world(), player, "MovePoint");
  // Height first: once there, the reference is no longer needed.
  if (!(entity().position().y > maxMovement)) return;
  // Tested every frame, so the descent pauses if the reference gets out of range again; a missing
  // reference counts as out of range.
  if (!ref || !(Distance(entity().position(), ref->position()) < distance_movementStart)) return;
  entity().translate({0, -maxSpeed * world().deltaTime(), 0});
}

}  // namespace nh::game
