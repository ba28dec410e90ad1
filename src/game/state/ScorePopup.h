#pragma once
#include "engine/core/world.h"

namespace nh::game {

// One floating score: shown where points were won, it rises and fades, then switches
// itself off to wait for the next. ScorePopups keeps a fixed set of them and reuses it.
class ScorePopup : public Behaviour {
 public:
  float life = 0.9f;       // seconds from shown to gone
  float rise = 0.8f;       // world units it climbs in that time
  int bigFrom = 1000;      // points from which it is drawn larger (a boss, a carrier)
  float bigScale = 1.5f;
  Vec3 from;               // where it was shown
  float age = 0;

  // Shows `points` at `at` (world units) and starts the rise again.
  void Launch(Vec3 at, int points);
  static void describe(Describe<ScorePopup>& d);
  void onUpdate() override;
};

}  // namespace nh::game
