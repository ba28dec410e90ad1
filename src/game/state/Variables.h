#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The run's counters, and the in-stage HUD drawn from them.
class Variables : public Behaviour {
 public:
  inline static int Lives = 4;
  inline static int LaserBombs = 0;
  inline static int Bombs = 0;
  inline static int LineBombs = 0;
  inline static int HomingMissiles = 0;
  inline static int Score = 0;
  inline static int continues = 3;
  inline static bool Obj1 = false, Obj2 = false, Obj3 = false, Obj4 = false, Obj5 = false, Obj6 = false,
                     Obj7 = false, Obj8 = false, Obj9 = false;
  // While a results tally counts up, the HUD keeps the score it had on arrival.
  inline static bool HudHeld = false;
  inline static int HudScore = 0;

  EntityRef Life1, Life2, Life3;
  EntityRef ScoreObj;
  EntityRef controls;

  // Adds to the run's score; at the top of an int it stays there. The high-score
  // table and the settings store hold the full int, so a score at the top saves as it is.
  static void AddScore(int points);

  static void ResetObjectiveBools();
  // The flag of stage n (1..9); nullptr for any other n.
  static bool* ObjFlag(int stage);

  static void describe(Describe<Variables>& d);
  void onCreate() override;
  void onUpdate() override;
};

}  // namespace nh::game
