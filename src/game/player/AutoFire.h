#pragma once
#include "engine/core/world.h"

namespace nh::game {

// On the controls: with "autofire" stored as 1 the guns fire while a finger steers
// (holds the stick, a D-pad button or the drag control) and the controls are on. When
// the finger lets go the guns follow the fire button again.
class AutoFire : public Behaviour {
 public:
  EntityRef Joystick, Dpad, Drag;
  bool firing = false;  // the guns fire for the steering finger

  static bool On(const World& w);  // the stored switch
  bool FingerSteers() const;

  static void describe(Describe<AutoFire>& d);
  void onUpdate() override;
};

}  // namespace nh::game
