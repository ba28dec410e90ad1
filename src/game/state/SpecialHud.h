#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The special weapon in the HUD, beside the lives: the special button's icon and count,
// shown while the touch controls are hidden because keys or a gamepad are in use, so
// a player who never touches the screen still sees what a press would launch.
class SpecialHud : public Behaviour {
 public:
  EntityRef Icon;   // an image: the button's icon, in the button's colour
  EntityRef Count;  // a text: the button's count

  static void describe(Describe<SpecialHud>& d);
  void onUpdate() override;
};

}  // namespace nh::game
