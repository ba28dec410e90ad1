/*
 * Registers three component types, declares their data fields with the checks a loaded value must
 * pass, and ties a mesh's enabled state to the scroll system. Enabling a mesh lists it there and
 * disabling takes it off; in between, the system calls scroll with each frame's step.
 */
#include "engine/render/renderers.h"

#include <cmath>

#include "engine/core/json_read.h"
#include "engine/core/world.h"
#include "engine/render/mesh_scroll.h"

namespace nh {

NH_COMPONENT(SpriteRenderer, "sprite");
NH_COMPONENT(MeshRenderer, "mesh");
NH_COMPONENT(DrawAbove, "drawAbove");

void DrawAbove::describe(Describe<DrawAbove>& d) { d.field("sortOrder", &DrawAbove::sortOrder); }

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
  d.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color)
      .field("size", &SpriteRenderer::size).field("order", &SpriteRenderer::order)
      .field("additive", &SpriteRenderer::additive)
      .check([](const SpriteRenderer& s) -> std::string {
        if (!(s.size.x > 0 && s.size.y > 0))
          return "size must be above 0 both ways, is [" + NumberText(s.size.x) + ", " + NumberText(s.size.y) + "]";
        return {};
      });
}

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
  d.field("material", &MeshRenderer::material).field("size", &MeshRenderer::size)
      .field("textureOffset", &MeshRenderer::textureOffset).field("color", &MeshRenderer::color)
      .field("order", &MeshRenderer::order).field("tiling", &MeshRenderer::tiling)
      .field("scrollSpeed", &MeshRenderer::scrollSpeed)
      .check([](const MeshRenderer& m) -> std::string {
        // Asked as "not above 0" rather than "at most 0", so a NaN size is refused too.
        if (!(m.size.x > 0 && m.size.y > 0))
          return "size must be above 0 both ways, is [" + NumberText(m.size.x) + ", " + NumberText(m.size.y) + "]";
        if (!(m.tiling.x > 0 && m.tiling.y > 0))
          return "tiling must be above 0 both ways, is [" + NumberText(m.tiling.x) + ", " + NumberText(m.tiling.y) + "]";
        return {};
      });
}

void MeshRenderer::scroll(Vec2 by) {
  // Each axis is judged alone, and trunc rounds towards zero so the sign stays: 16.25 becomes 0.25
  // and -16.25 becomes -0.25.
  constexpr float kFarOut = 16;
  // Before the step, so the step itself is added where it still counts in full.
  for (float* v : {&textureOffset.x, &textureOffset.y})
    if (std::fabs(*v) >= kFarOut) *v -= std::trunc(*v);
  textureOffset += by;
}

void MeshRenderer::onEnable() { world().system<MeshScrollSystem>().add(this); }

void MeshRenderer::onDisable() {
  // The system may be absent by now, hence the null test. The list holds raw pointers, so a mesh
  // has to leave it before it is destroyed.
  if (auto* s = world().systemIfAny<MeshScrollSystem>()) s->remove(this);
}

}  // namespace nh
