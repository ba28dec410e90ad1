#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Removes a short-lived effect after timer seconds; a spark (isBullCrash) first
// shrinks by one unit of scale per frame until its x scale is below 5.
class AnimDestroy : public Behaviour {
 public:
  float timer = 1;
  bool isBullCrash = false;

  static void describe(Describe<AnimDestroy>& d);
  void onUpdate() override;
};

}  // namespace nh::game
