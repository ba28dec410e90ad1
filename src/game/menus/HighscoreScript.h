#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The high-score screen: the stored top three fade in, Back slides in and leads to "Main0".
class HighscoreScript : public Behaviour {
 public:
  EntityRef backbtn, Hi1, Hi2, Hi3;
  bool leaving = false;  // Back was pressed: a second press does nothing

  void BackBtn();

  static void describe(Describe<HighscoreScript>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
