/*
 * Puts the text at its starting height and starts the screen's fade in, then moves the text down
 * and the Back button in from frame to frame until both are in place. The back key and the button
 * end in the same handler.
 */
#include "game/menus/HowTo.h"

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/flow/Initiate.h"
#include "game/state/clicksfx.h"
#include "game/ui/screen_ui.h"

namespace nh::game {

NH_BEHAVIOUR(HowTo);

void HowTo::describe(Describe<HowTo>& d) {
  d.field("BackBtn", &HowTo::BackBtn).field("howToTxt", &HowTo::howToTxt).field("startscroll", &HowTo::startscroll)
      .field("leaving", &HowTo::leaving);
  d.method("Backbtn", &HowTo::Backbtn);
}

void HowTo::onStart() {
  if (Entity* t = howToTxt.get()) t->setAnchoredPosition({0, -110});
  startscroll = true;
  FadeAlpha(&entity(), 0, 0, FadeClock::Game);
  // Starts from the zero alpha set just above; in the opposite order the screen would not fade in.
  FadeAlpha(&entity(), 1, 0.8f, FadeClock::Game);
}

void HowTo::onUpdate() {
  if (BackPressed(world())) Backbtn();
  if (startscroll) {
    Entity* t = howToTxt.get();
    // The text moves down from -110 until it is at or below -140; then, or if there is no text,
    // the flag is cleared and the scroll is over.
    if (t && t->anchoredPosition().y > -140) t->translate({0, -0.2f, 0});
    else startscroll = false;
  }
  if (Entity* b = BackBtn.get(); b && b->anchoredPosition().x > -22)
    b->translate({-30 * world().smoothDeltaTime(), 0, 0});
}

void HowTo::Backbtn() {
  if (leaving) return;
  leaving = true;
  clicksfx::PlayClick();
  Initiate::Fade(world(), "Main0", Color::Black(), 5);
}

}  // namespace nh::game
