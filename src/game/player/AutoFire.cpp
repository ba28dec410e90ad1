/*
 * Raises the shared PlayerShooting::firee on each update in which the stored switch, the control
 * lock and a steering finger all agree. The firing flag remembers that it did so, which lets the
 * guns be handed back once, on the first update after that ends; otherwise firee is left alone.
 */
#include "game/player/AutoFire.h"

#include "engine/ui/drag_pad.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/menus/PauseScript.h"
#include "game/player/DpadHandler.h"
#include "game/player/PlayerShooting.h"

namespace nh::game {

NH_BEHAVIOUR(AutoFire);

void AutoFire::describe(Describe<AutoFire>& d) {
  d.field("Joystick", &AutoFire::Joystick).field("Dpad", &AutoFire::Dpad).field("Drag", &AutoFire::Drag)
      .field("firing", &AutoFire::firing);
}

bool AutoFire::On(const World& w) { return GetSetting(w, "autofire") == 1; }

bool AutoFire::FingerSteers() const {
  if (auto* j = Joystick.get<nh::Joystick>(); j && j->held() && j->publishing()) return true;
  if (auto* p = Drag.get<DragPad>(); p && p->held() && p->publishing()) return true;
  auto* d = Dpad.get<DpadHandler>();
  // An inactive or disabled D-pad does not count, even if a direction flag is still set.
  return d && d->isActiveAndEnabled() && !DpadHandler::disabled && (d->Up || d->Down || d->Left || d->Right);
}

void AutoFire::onUpdate() {
  if (PauseScript::keysOn && On(world()) && FingerSteers()) {
    PlayerShooting::firee = true;
    firing = true;
  } else if (firing) {
    firing = false;
    // A fire button still held keeps the guns going.
    auto* fire = PauseScript::FireBtnStatic.get<Button>();
    // A missing fire button counts as released.
    PlayerShooting::firee = fire && fire->pressed();
  }
}

}  // namespace nh::game
