#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Steers the missile vertically towards the nearest enemy, keeping that target until
// it is gone, and shifts the sprite's colour through four stages on the way. The
// template's own behaviours carry it forward and remove it.
class HomingMissile : public Behaviour {
 public:
  float maxSpeed = 3;    // vertical tracking speed, world units per second
  bool peecha = false;   // a target is being followed
  EntityRef closest;     // the target
  Color defaultcolor{0, 0, 0, 0};
  Color A{0, 0, 0, 0}, B{0, 0, 0, 0}, C{0, 0, 0, 0}, D{0, 0, 0, 0};
  float colorincrement1 = 0, colorincrement2 = 0, colorincrement3 = 0, colorincrement4 = 0;
  int colorindex = 1;
  bool color1 = true, color2 = true, color3 = true;  // that stage has not yet handed over

  // The active "Enemy" with the smallest squared distance; the first met wins ties.
  Entity* FindClosestEnemy() const;

  static void describe(Describe<HomingMissile>& d);
  void onStart() override;
  void onUpdate() override;

 private:
  void advanceColour();
};

}  // namespace nh::game
