#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Removes its entity once it has passed the right edge: world x above 12 with
// checkGlobal, else anchored x above 85.
class SelfDestruct2 : public Behaviour {
 public:
  bool checkGlobal = false;

  static void describe(Describe<SelfDestruct2>& d);
  void onUpdate() override;
};

}  // namespace nh::game
