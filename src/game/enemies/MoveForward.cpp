/*
 * Shifts the entity along positive x by speed times frame time, whatever its rotation.
 */
#include "game/enemies/MoveForward.h"

namespace nh::game {

NH_BEHAVIOUR(MoveForward);

void MoveForward::describe(Describe<MoveForward>& d) { d.field("maxSpeed", &MoveForward::maxSpeed); }

void MoveForward::onUpdate() {
  entity().translate({maxSpeed * world().deltaTime(), 0, 0});
}

}  // namespace nh::game
