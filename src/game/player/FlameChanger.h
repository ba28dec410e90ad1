#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Slides the exhaust flame to one of three rest positions behind the ship.
class FlameChanger : public Behaviour {
 public:
  inline static bool Flame0 = false;  // moving left: pulled in
  inline static bool Flame1 = false;  // still: middle
  inline static bool Flame2 = false;  // moving right or flying out: pushed out

  static void describe(Describe<FlameChanger>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
