#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The line bomb's beam ahead of the ship: grows 0.1 of scale per frame to just past the
// template's height, holds, and once bomboff is set shrinks away and removes itself.
class LineBombScript : public Behaviour {
 public:
  float height = 0;  // the template's vertical scale
  inline static bool bomboff = false;  // the beam in play is to shrink away

  static void describe(Describe<LineBombScript>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
