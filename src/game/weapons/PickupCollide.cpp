#include "game/weapons/PickupCollide.h"

namespace nh::game {

NH_BEHAVIOUR(PickupCollide);

void PickupCollide::describe(Describe<PickupCollide>&) {}

// The ship's Pickup reacts to the same contact; the power-up itself has nothing to do.
void PickupCollide::onTrigger(Collider&) {}

}  // namespace nh::game
