#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// The results screen after a stage: adds the perfect and objective bonuses once, shows
// the texts, then fades on. The last stage's results also end the run.
class PostStage : public Behaviour {
 public:
  int perfectscore = 0;
  int objectivescore = 0;
  int stagescore = 0;
  bool headfade = true;
  EntityRef Stagescor;
  EntityRef Perfectscor;
  EntityRef Objscore;
  EntityRef Totoscore;
  EntityRef ObjResult;  // says whether the stage's objective was met, and the count
  float scenetime = 5;
  SceneRef SceneName;
  bool stage1 = false, stage2 = false, stage3 = false, stage4 = false, stage5 = false, stage6 = false,
       stage7 = false, stage8 = false, stage9 = false;
  // The total counts up from the arrival score once the texts are in; a tap or a key
  // during the count finishes it. The HUD keeps the arrival score until it ends.
  float tallyDelay = 0.8f;
  float tallyTime = 1.2f;
  float tallyClock = 0;
  bool tallied = false;

  static constexpr Color kEarned{0, 1, 1, 1};
  static constexpr Color kMissed{1, 0, 0, 1};

  // The line of ObjResult: met or missed, with the stage's count towards what it asked.
  static std::string ObjectiveLine(bool met, int count, int needed);

  static void describe(Describe<PostStage>& d);
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  void fadeTexts(float alpha, float duration);
  void tally();
  void endTally();
};

}  // namespace nh::game
