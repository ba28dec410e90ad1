#pragma once
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace nh::game {

// Keys and a gamepad on a menu screen: arrows or the d-pad move the focus between the
// buttons below this entity that can be pressed, Enter or A presses the focused one,
// B counts as the back key. The ring shows the focus while keys were used last; touch
// works as it always does.
class MenuFocus : public Behaviour {
 public:
  EntityRef Ring;     // an image drawn over the buttons; sized to the focused one
  // Where a fresh focus goes: the first of these that can be pressed (a dialogue's
  // harmless answer), else First, else the first button that can.
  std::vector<EntityRef> Prefer;
  EntityRef First;    // the button focused by the first key press, if it can be pressed
  SpriteRef RoundRing, WideRing;  // the ring for round buttons and for wide ones
  Ref<Button> focused;

  static void describe(Describe<MenuFocus>& d);
  void onUpdate() override;
  void onDisable() override;

 private:
  void move(Vec2 dir);
  void placeRing();
};

}  // namespace nh::game
