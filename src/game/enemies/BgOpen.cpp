#include "game/enemies/BgOpen.h"

#include <algorithm>

namespace nh::game {

NH_BEHAVIOUR(BgOpen);

void BgOpen::describe(Describe<BgOpen>& d) {
  d.field("watch", &BgOpen::watch).field("offset", &BgOpen::offset).field("maxSpeed", &BgOpen::maxSpeed)
      .field("seen", &BgOpen::seen).field("moved", &BgOpen::moved);
}

void BgOpen::onUpdate() {
  // Only an active entity of exactly that name counts, as for the stage's end.
  if (world().find(watch)) {
    seen = true;
    return;
  }
  const float length = offset.length();
  if (!seen || !(moved < length)) return;
  const float step = std::min(maxSpeed * world().deltaTime(), length - moved);
  moved += step;
  entity().translate(offset * (step / length));
}

}  // namespace nh::game
