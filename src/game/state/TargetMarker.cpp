#include "game/state/TargetMarker.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderers.h"

namespace nh::game {

NH_BEHAVIOUR(TargetMarker);

void TargetMarker::describe(Describe<TargetMarker>& d) {
  d.field("period", &TargetMarker::period).field("grow", &TargetMarker::grow).field("margin", &TargetMarker::margin)
      .field("phase", &TargetMarker::phase).field("baseScale", &TargetMarker::baseScale);
}

void TargetMarker::onStart() {
  // The brackets' picture spans one unit: they take the larger side of the target's.
  const Entity* target = entity().parent();
  const SpriteRenderer* pic = target ? target->get<SpriteRenderer>() : nullptr;
  auto* own = entity().get<SpriteRenderer>();
  if (pic && own) {
    const float side = std::max(std::fabs(pic->size.x), std::fabs(pic->size.y)) + margin;
    baseScale = side / std::max(1e-3f, std::max(own->size.x, own->size.y));
  }
  entity().setLocalScale({baseScale, baseScale, 1});
}

void TargetMarker::onUpdate() {
  if (period > 0) phase += world().deltaTime() / period;
  while (phase >= 1.f) phase -= 1.f;
  // A triangle wave: up for half the breath, down for the other half.
  const float up = 1.f - std::fabs(2.f * phase - 1.f);
  const float k = baseScale * (1.f + grow * up);
  entity().setLocalScale({k, k, 1});
  if (auto* own = entity().get<SpriteRenderer>()) own->color.a = 0.55f + 0.45f * up;
}

}  // namespace nh::game
