/*
 * Ties a stage to the continue screen. At the start it stores the scene's name in
 * ContinueScript::Stage, which a granted continue uses to choose the scene to load, and schedules
 * a single release of held input. From then on it polls each frame for the loss of the last ship
 * and fades to "Continue".
 */
#include "game/flow/Continue.h"

#include "engine/ui/joystick.h"
#include "engine/settings/settings_store.h"
#include "game/flow/ContinueScript.h"
#include "game/flow/Initiate.h"
#include "game/player/DpadHandler.h"
#include "game/player/PlayerShooting.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(Continue);

void Continue::describe(Describe<Continue>& d) {
  d.field("currentscene", &Continue::currentscene).field("joy", &Continue::joy).field("var", &Continue::var)
      .field("dpad", &Continue::dpad);
  d.method("ResetControls", &Continue::ResetControls);
}

void Continue::onStart() {
  World& w = world();
  currentscene = w.sceneName();
  ContinueScript::Stage = currentscene;
  joy = w.find("Joystick");
  var = w.find("VarHandler");
  dpad = w.find("Dpad");
  invoke("ResetControls", 0.3f);
}

void Continue::ResetControls() {
  World& w = world();
  PlayerShooting::firee = false;  // what PlayerShooting.FireUp does
  SettingsStore* st = w.settings();
  // Mode 0, or no settings store, means the joystick; any other mode clears the four pad
  // directions instead.
  if (!st || st->GetInt("controlmode") == 0) {
    if (auto* stick = joy.get<Joystick>()) stick->reset();
    return;
  }
  if (!dpad) dpad = w.find("Dpad");
  if (auto* h = dpad.get<DpadHandler>()) h->Down = h->Left = h->Right = h->Up = false;
}

void Continue::onUpdate() {
  World& w = world();
  // Lives at 0 is not enough: the last ship may still be flying, so no "Player" entity may remain
  // either.
  if (Variables::Lives != 0 || w.findWithTag("Player")) return;
  // The last ship is lost: the stage's objective goes with it.
  if (currentscene.size() == 6 && currentscene.rfind("Stage", 0) == 0 && currentscene[5] >= '1' && currentscene[5] <= '9')
    *Variables::ObjFlag(currentscene[5] - '0') = false;
  // Asked again each frame while the condition holds, so several Faders can be under way at once.
  Initiate::Fade(w, "Continue", Color::Black(), 5);
}

}  // namespace nh::game
