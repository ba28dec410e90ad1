/*
 * Shifts the entity along negative x by speed times frame time, with no end point.
 */
#include "game/enemies/MoveBack.h"

namespace nh::game {

NH_BEHAVIOUR(MoveBack);

void MoveBack::describe(Describe<MoveBack>& d) { d.field("maxSpeed", &MoveBack::maxSpeed); }

void MoveBack::onUpdate() {
  entity().translate({-maxSpeed * world().deltaTime(), 0, 0});
}

}  // namespace nh::game
