#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Marks a power-up entity. Collecting is done by the ship's Pickup; this one takes
// no part in it and ignores its contacts.
class PickupCollide : public Behaviour {
 public:
  static void describe(Describe<PickupCollide>& d);
  void onTrigger(Collider& other) override;
};

}  // namespace nh::game
