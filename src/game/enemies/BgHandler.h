#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Holds the switch that gives the scrolling backgrounds their slow start: 1 from
// launch until the main menu starts the first game, 0 afterwards.
class BgHandler : public Behaviour {
 public:
  inline static int bgstarter = 1;

  static void describe(Describe<BgHandler>& d);
};

}  // namespace nh::game
