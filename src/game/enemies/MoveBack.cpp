#include "game/enemies/MoveBack.h"

#include "game/enemies/MoverSupport.h"

namespace nh::game {

NH_BEHAVIOUR(MoveBack);

void MoveBack::describe(Describe<MoveBack>& d) { d.field("maxSpeed", &MoveBack::maxSpeed); }

void MoveBack::onUpdate() {
  MoveBy(entity(), {-maxSpeed * world().deltaTime(), 0, 0});
}

}  // namespace nh::game
