#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// The entity cached in slot, looked up again by tag whenever it is gone (not yet
// spawned, or destroyed since). nullptr while none exists.
inline Entity* CachedByTag(EntityRef& slot, const std::string& tag) {
  if (!slot) slot = World::current().findWithTag(tag);
  return slot.get();
}

// Moves an entity by a world-space step through its local position, so that a step of
// zero (a paused frame) leaves it exactly where it was and long runs do not drift
// through repeated world-to-local round trips.
inline void MoveBy(Entity& e, Vec3 worldStep) {
  if (worldStep == Vec3{}) return;
  Vec3 local = worldStep;
  if (Entity* p = e.parent()) {
    const Vec2 v = p->worldMatrix().inverse().applyVector(worldStep.xy());
    local = {v.x, v.y, worldStep.z};
  }
  e.setLocalPosition(e.localPosition() + local);
}

}  // namespace nh::game
