#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Removes its entity once it has passed the left edge (local x below -95, or -120).
class SelfDestruct : public Behaviour {
 public:
  bool extended = false;

  static void describe(Describe<SelfDestruct>& d);
  void onUpdate() override;
};

}  // namespace nh::game
