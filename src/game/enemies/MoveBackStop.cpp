/*
 * Moves left while the reference is farther away than maxMove, then enables BossMove on the same
 * entity.
 */
#include "game/enemies/MoveBackStop.h"

#include "game/common.h"
#include "game/enemies/BossMove.h"
#include "game/enemies/MoverSupport.h"

namespace nh::game {

NH_BEHAVIOUR(MoveBackStop);

void MoveBackStop::describe(Describe<MoveBackStop>& d) {
  d.field("maxSpeed", &MoveBackStop::maxSpeed).field("maxMove", &MoveBackStop::maxMove)
      .field("player", &MoveBackStop::player);
}

void MoveBackStop::onUpdate() {
  Entity* ref = CachedByTag(world(), player, "MovePoint");
  if (!ref) return;  // nothing to measure against this frame
  if (Distance(entity().position(), ref->position()) > maxMove) {
    entity().translate({-maxSpeed * world().deltaTime(), 0, 0});
    return;
  }
  // The distance test stays in force after this: if the entity gets farther than maxMove again,
  // the pull to the left resumes.
  SetEnabled<BossMove>(&entity(), true);
}

}  // namespace nh::game
