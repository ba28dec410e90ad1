#pragma once
#include "engine/core/world.h"

namespace nh::game {

// A button target for the second network's video that does nothing: no button of the
// game's scenes uses it.
class PlayAltAd : public Behaviour {
 public:
  void showAd() {}
  static void describe(Describe<PlayAltAd>& d);
};

}  // namespace nh::game
