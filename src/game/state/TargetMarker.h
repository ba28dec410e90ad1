#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The brackets around a marked target: sized to the target's picture on the first
// frame, then breathing (a little larger and brighter, then back) so the eye finds it
// among the other enemies. Drawing only; it goes with its target.
class TargetMarker : public Behaviour {
 public:
  float period = 0.9f;   // seconds of one breath
  float grow = 0.12f;    // share the brackets widen by at the top of a breath
  float margin = 0.35f;  // own units of room between the picture and the brackets
  float phase = 0;       // 0..1 through the breath
  float baseScale = 1;   // the size the first frame found

  static void describe(Describe<TargetMarker>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
