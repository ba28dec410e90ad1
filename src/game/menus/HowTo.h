#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The how-to screen: the text settles into place once, Back slides in and leads to "Main0".
class HowTo : public Behaviour {
 public:
  EntityRef BackBtn;
  EntityRef howToTxt;
  bool startscroll = false;
  bool leaving = false;  // Back was pressed: a second press does nothing

  void Backbtn();

  static void describe(Describe<HowTo>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
