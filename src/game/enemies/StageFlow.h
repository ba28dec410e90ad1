#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Slides a stage layer (a UI rectangle) to the left until its anchored x reaches the
// stop point, then optionally removes it with everything placed under it.
class StageFlow : public Behaviour {
 public:
  float MaxSpeed = 2.2f;  // world units per second
  float StopPoint = 0;    // anchored x, in the parent's UI units
  bool destroy = false;

  static void describe(Describe<StageFlow>& d);
  void onUpdate() override;

 private:
  bool reported_ = false;
};

}  // namespace nh::game
