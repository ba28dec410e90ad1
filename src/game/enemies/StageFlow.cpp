#include "game/enemies/StageFlow.h"

namespace nh::game {

NH_BEHAVIOUR(StageFlow);

namespace {

// Moves by a world-space offset through the parent's linear map only, so the
// coordinates that do not move stay exactly as they were (no world/local round trip).
void ShiftWorld(Entity& e, Vec2 d) {
  Vec3 p = e.localPosition();
  Vec2 l = e.parent() ? e.parent()->worldMatrix().inverse().applyVector(d) : d;
  e.setLocalPosition({p.x + l.x, p.y + l.y, p.z});
}

}  // namespace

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
    ShiftWorld(e, {-MaxSpeed * world().deltaTime(), 0});
  } else if (destroy) {
    world().destroy(&e);
  }
}

}  // namespace nh::game
