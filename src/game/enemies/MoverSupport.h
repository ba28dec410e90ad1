#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// The entity cached in slot, looked up again by tag whenever it is gone (not yet
// spawned, or destroyed since). nullptr while none exists.
inline Entity* CachedByTag(World& w, EntityRef& slot, const std::string& tag) {
  if (!slot) slot = w.findWithTag(tag);
  return slot.get();
}

}  // namespace nh::game
