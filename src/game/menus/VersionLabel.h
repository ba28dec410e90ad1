#pragma once
#include "engine/core/world.h"

namespace nh::game {

// A text label that shows the game's version as the build names it ("v0.1.0"), so the
// menu never disagrees with the program.
class VersionLabel : public Behaviour {
 public:
  static const char* Version();
  static void describe(Describe<VersionLabel>& d);
  void onCreate() override;
};

}  // namespace nh::game
