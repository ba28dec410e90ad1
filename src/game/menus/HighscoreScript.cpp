/*
 * Fills three text lines from the stored settings at start and hides them along with the screen's
 * own entity, then fades them in from the frame step while the Back button slides in. The back key
 * and the button share one handler, which leaves for "Main0".
 */
#include "game/menus/HighscoreScript.h"

#include <string>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/flow/Initiate.h"
#include "game/state/clicksfx.h"
#include "game/ui/screen_ui.h"

namespace nh::game {

NH_BEHAVIOUR(HighscoreScript);

void HighscoreScript::describe(Describe<HighscoreScript>& d) {
  d.field("backbtn", &HighscoreScript::backbtn).field("Hi1", &HighscoreScript::Hi1)
      .field("Hi2", &HighscoreScript::Hi2).field("Hi3", &HighscoreScript::Hi3)
      .field("leaving", &HighscoreScript::leaving);
  d.method("BackBtn", &HighscoreScript::BackBtn);
}

namespace {
void SetLine(const EntityRef& r, const std::string& s) {
  if (auto* t = r.get<Text>()) t->text = s;
}
}  // namespace

void HighscoreScript::onStart() {
  SetLine(Hi1, "  1 -  " + std::to_string(GetSetting(world(), "Highscore")));
  SetLine(Hi2, "2 -  " + std::to_string(GetSetting(world(), "High2")));
  SetLine(Hi3, "3 -  " + std::to_string(GetSetting(world(), "High3")));
  // Zero-length fades make everything transparent before the first frame step asks for full alpha
  // over 0.8 seconds.
  for (Entity* e : {&entity(), Hi1.get(), Hi2.get(), Hi3.get()}) FadeAlpha(e, 0, 0, FadeClock::Game);
}

void HighscoreScript::onUpdate() {
  if (BackPressed(world())) BackBtn();
  for (Entity* e : {&entity(), Hi1.get(), Hi2.get(), Hi3.get()}) FadeAlpha(e, 1, 0.8f, FadeClock::Game);
  // The slide is scaled by frame time and ends with the first position at or past -22.
  if (Entity* b = backbtn.get(); b && b->anchoredPosition().x > -22)
    b->translate({-30 * world().smoothDeltaTime(), 0, 0});
}

void HighscoreScript::BackBtn() {
  if (leaving) return;
  // Set before the fade is asked for, so the key and the button together start just one scene
  // change.
  leaving = true;
  clicksfx::PlayClick();
  Initiate::Fade(world(), "Main0", Color::Black(), 5);
}

}  // namespace nh::game
