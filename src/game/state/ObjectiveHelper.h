#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Counts the stage's objective targets, tints the score label and sets the stage flag.
// It also shows the count on the HUD ("◆ 3/6", flashing as a target dies) and puts the
// target brackets on every marked target of the stage as the stage starts.
class ObjectiveHelper : public Behaviour {
 public:
  inline static int Objectivescore = 0;
  inline static bool perfect = true;
  inline static int Needed = 0;  // the objective targets the stage being played asks for

  int TotalStageObj = 0;
  int Stage = 0;
  EntityRef score;
  bool colordone = false;
  bool colordone2 = false;
  EntityRef counter;        // the HUD label of the count, with a tween for its flash
  TemplateRef Marker;       // the brackets put on each marked target
  int shown = -1;           // the count the label shows
  float flash = 0;          // seconds of the label's flash left
  float flashTime = 0.5f;   // seconds a flash lasts

  static constexpr Color kYellow{1, 235 / 255.f, 4 / 255.f, 1};
  static constexpr Color kCyan{0, 1, 1, 1};
  static constexpr Color kFlash{1, 1, 1, 1};

  // The label's text for a count towards a total: the count stops at the total.
  static std::string CounterText(int count, int total);

  static void describe(Describe<ObjectiveHelper>& d);
  void onStart() override;
  void onUpdate() override;

 private:
  void showCount();
};

}  // namespace nh::game
