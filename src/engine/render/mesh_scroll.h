#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/system.h"

namespace nh {

class MeshRenderer;

// Advances the texture offset of meshes that have a scroll speed, on game time, in
// the animation step of the frame (with the cross-fades).
class MeshScrollSystem : public EngineSystem {
 public:
  explicit MeshScrollSystem(World&) {}
  void add(MeshRenderer* m);
  void remove(MeshRenderer* m);
  void fadePhase(World& w) override;
  int order() const override { return SystemOrder::kMeshScroll; }
  size_t count() const { return meshes_.size(); }

 private:
  std::vector<MeshRenderer*> meshes_;  // switched on, active; onDisable takes them out
};

}  // namespace nh
