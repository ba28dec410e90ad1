#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Counts the stage's objective targets, tints the score label and sets the stage flag.
class ObjectiveHelper : public Behaviour {
 public:
  inline static int Objectivescore = 0;
  inline static bool perfect = true;

  int TotalStageObj = 0;
  int Stage = 0;
  EntityRef score;
  bool colordone = false;
  bool colordone2 = false;

  static constexpr Color kYellow{1, 235 / 255.f, 4 / 255.f, 1};
  static constexpr Color kCyan{0, 1, 1, 1};

  static void describe(Describe<ObjectiveHelper>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
