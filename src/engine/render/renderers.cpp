#include "engine/render/renderers.h"

#include "engine/core/world.h"
#include "engine/render/mesh_scroll.h"

namespace nh {

NH_COMPONENT(SpriteRenderer, "sprite");
NH_COMPONENT(MeshRenderer, "mesh");

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
  d.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color)
      .field("size", &SpriteRenderer::size).field("order", &SpriteRenderer::order)
      .field("additive", &SpriteRenderer::additive);
}

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
  d.field("material", &MeshRenderer::material).field("size", &MeshRenderer::size)
      .field("textureOffset", &MeshRenderer::textureOffset).field("color", &MeshRenderer::color)
      .field("order", &MeshRenderer::order).field("tiling", &MeshRenderer::tiling)
      .field("scrollSpeed", &MeshRenderer::scrollSpeed);
}

void MeshRenderer::onEnable() { world().system<MeshScrollSystem>().add(this); }

void MeshRenderer::onDisable() {
  if (auto* s = world().systemIfAny<MeshScrollSystem>()) s->remove(this);
}

}  // namespace nh
