#include "game/enemies/StageFlow.h"

namespace nh::game {

NH_BEHAVIOUR(StageFlow);

void StageFlow::describe(Describe<StageFlow>& d) {
  d.field("MaxSpeed", &StageFlow::MaxSpeed).field("StopPoint", &StageFlow::StopPoint)
      .field("destroy", &StageFlow::destroy);
}

void StageFlow::onUpdate() {
  Entity& e = entity();
  if (!e.hasRect()) {
    if (!reported_) {
      reported_ = true;
      world().reportError(e.path() + ": StageFlow: the entity has no rect to measure its stop point by");
    }
    return;
  }
  // The test is in UI units, the movement in world units (ten UI units per world unit on the stage canvas).
  if (e.anchoredPosition().x > StopPoint) {
    e.translate({-MaxSpeed * world().deltaTime(), 0, 0});
  } else if (destroy) {
    world().destroy(&e);
  }
}

}  // namespace nh::game
