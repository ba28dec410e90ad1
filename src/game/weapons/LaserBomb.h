#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The laser bomb's beam: starts flat, grows 0.4 of scale per frame to just past the
// template's height, then flies off with its MoveForward.
class LaserBomb : public Behaviour {
 public:
  float height = 0;  // the template's vertical scale

  static void describe(Describe<LaserBomb>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
