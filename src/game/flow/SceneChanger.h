#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// Ends the stage: once the boss is gone it takes the controls from the ship, flies it
// out to a fixed point and fades to the results.
class SceneChanger : public Behaviour {
 public:
  std::string BossName;
  SceneRef SceneName;
  float maxMoveOnendX = 0;
  float maxMoveOnendY = 0;
  float maxSpeed = 4;
  EntityRef playerInstance;

  static void describe(Describe<SceneChanger>& d);
  void onUpdate() override;
};

}  // namespace nh::game
