#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Slides a background entity to the left until its world x reaches the stop point.
class BgFlow : public Behaviour {
 public:
  float maxSpeed = 5;   // world units per second
  Vec3 stoppoint{};     // only x counts: the world x to stop at

  static void describe(Describe<BgFlow>& d);
  void onUpdate() override;
};

}  // namespace nh::game
