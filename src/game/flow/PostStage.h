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

  static constexpr Color kEarned{0, 1, 1, 1};
  static constexpr Color kMissed{1, 0, 0, 1};

  // The line of ObjResult: met or missed, with the stage's count towards what it asked.
  static std::string ObjectiveLine(bool met, int count, int needed);

  static void describe(Describe<PostStage>& d);
  void onStart() override;
  void onUpdate() override;

 private:
  void fadeTexts(float alpha, float duration);
};

}  // namespace nh::game
