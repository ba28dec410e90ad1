#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The floating scores of a run: `count` copies of `Popup` made once, under the HUD, and
// reused. A busy wave costs no creation or removal, only the few that are in the air;
// with all of them in the air the oldest is taken again.
class ScorePopups : public Behaviour {
 public:
  TemplateRef Popup;  // carries a ScorePopup and a text label
  int count = 24;
  // The run's set, so that a kill does not search the stage for it.
  inline static EntityRef Current;

  // Shows `points` (above 0) where they were won, on the HUD of the run if there is one.
  static void Show(World& w, Vec3 at, int points);
  static void describe(Describe<ScorePopups>& d);
  void onCreate() override;

 private:
  void show(Vec3 at, int points);
};

}  // namespace nh::game
