#include "game/enemies/DestroyifNoChild.h"

namespace nh::game {

NH_BEHAVIOUR(DestroyifNoChild);

void DestroyifNoChild::describe(Describe<DestroyifNoChild>&) {}

void DestroyifNoChild::onUpdate() {
  // Asked again every frame; the earliest request stands.
  if (entity().children().empty()) world().destroy(&entity(), 0.1f);
}

}  // namespace nh::game
