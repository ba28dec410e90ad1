#include "game/enemies/AnimDestroy.h"

namespace nh::game {

NH_BEHAVIOUR(AnimDestroy);

void AnimDestroy::describe(Describe<AnimDestroy>& d) {
  d.field("timer", &AnimDestroy::timer).field("isBullCrash", &AnimDestroy::isBullCrash);
}

void AnimDestroy::onUpdate() {
  Entity& e = entity();
  timer -= world().deltaTime();
  if (!(timer < 0)) return;
  if (!isBullCrash) {
    world().destroy(&e);
    return;
  }
  // One step per frame whatever the frame time: the spark collapses over a few frames.
  e.setLocalScale(e.localScale() - Vec3{1, 1, 1});
  if (e.localScale().x < 5) world().destroy(&e);
}

}  // namespace nh::game
