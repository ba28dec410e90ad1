#include "game/enemies/BgFlow.h"

namespace nh::game {

NH_BEHAVIOUR(BgFlow);

namespace {

// Moves by a world-space offset through the parent's linear map only, so the
// coordinates that do not move stay exactly as they were (no world/local round trip).
void ShiftWorld(Entity& e, Vec2 d) {
  Vec3 p = e.localPosition();
  Vec2 l = e.parent() ? e.parent()->worldMatrix().inverse().applyVector(d) : d;
  e.setLocalPosition({p.x + l.x, p.y + l.y, p.z});
}

}  // namespace

void BgFlow::describe(Describe<BgFlow>& d) {
  d.field("maxSpeed", &BgFlow::maxSpeed).field("stoppoint", &BgFlow::stoppoint);
}

void BgFlow::onUpdate() {
  if (entity().position().x > stoppoint.x) ShiftWorld(entity(), {-maxSpeed * world().deltaTime(), 0});
}

}  // namespace nh::game
