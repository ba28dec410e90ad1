/*
 * Keeps a list of mesh pointers, without owning them or listing one twice, and in the fade phase
 * shifts the texture of those with a scroll speed by speed times delta time.
 */
#include "engine/render/mesh_scroll.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/renderers.h"

namespace nh {

void MeshScrollSystem::add(MeshRenderer* m) {
  if (std::find(meshes_.begin(), meshes_.end(), m) == meshes_.end()) meshes_.push_back(m);
}

void MeshScrollSystem::remove(MeshRenderer* m) { std::erase(meshes_, m); }

void MeshScrollSystem::fadePhase(World& w) {
  const float dt = w.deltaTime();
  if (dt == 0) return;
  for (MeshRenderer* m : meshes_) {
    if (m->scrollSpeed.x == 0 && m->scrollSpeed.y == 0) continue;
    m->scroll(m->scrollSpeed * dt);
  }
}

}  // namespace nh
