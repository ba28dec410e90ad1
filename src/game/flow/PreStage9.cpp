/*
 * Decides once, at start, whether the objective flags of stages 1 to 8 are all set, and the frame
 * step then plays one of two sequences from that answer. With all flags set, the outro is hidden,
 * the intro fades in and out, the card rises and the proceed button slides in. Otherwise the
 * outro, extended by the missed stages, is shown for a while before a fade to "Main". The button
 * handler checks the flags itself instead of relying on the stored answer.
 */
#include "game/flow/PreStage9.h"

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/flow/Initiate.h"
#include "game/flow/InsertHighscore.h"
#include "game/menus/PauseScript.h"
#include "game/state/Variables.h"
#include "game/state/clicksfx.h"
#include "game/ui/screen_ui.h"

namespace nh::game {

NH_BEHAVIOUR(PreStage9);

void PreStage9::describe(Describe<PreStage9>& d) {
  d.field("ProceedButton", &PreStage9::ProceedButton).field("Intro", &PreStage9::Intro)
      .field("Outro", &PreStage9::Outro).field("Hint", &PreStage9::Hint).field("maxSpeed", &PreStage9::maxSpeed).field("tym", &PreStage9::tym)
      .field("tymout", &PreStage9::tymout).field("Stage9", &PreStage9::Stage9)
      .field("outfadedone", &PreStage9::outfadedone).field("fade1", &PreStage9::fade1)
      .field("fade2", &PreStage9::fade2).field("fade3", &PreStage9::fade3).field("proceeded", &PreStage9::proceeded);
  d.method("ProceedButtonn", &PreStage9::ProceedButtonn);
}

bool PreStage9::Open() {
  // One unset flag is enough to refuse. The flags are read anew on each call, so the answer is
  // right even before onStart has stored it in Stage9.
  for (int i = 1; i <= 8; ++i)
    if (!*Variables::ObjFlag(i)) return false;
  return true;
}

std::string PreStage9::MissedLine() {
  std::vector<int> missed;
  for (int i = 1; i <= 8; ++i)
    if (!*Variables::ObjFlag(i)) missed.push_back(i);
  if (missed.empty()) return "";
  std::string line = missed.size() == 1 ? "Objective missed: stage " : "Objectives missed: stages ";
  for (size_t i = 0; i < missed.size(); ++i) {
    // The last number is joined with "and", the ones before it with commas: missed stages 2, 5 and
    // 7 give "Objectives missed: stages 2, 5 and 7".
    if (i > 0) line += i + 1 == missed.size() ? " and " : ", ";
    line += std::to_string(missed[i]);
  }
  return line;
}

void PreStage9::onStart() {
  Stage9 = Open();
  // The ending says what was left undone.
  if (!Stage9)
    if (Text* outro = Label(Outro)) outro->text += "\n\n" + MissedLine();
}

void PreStage9::onUpdate() {
  World& w = world();
  if (Stage9) SetActive(Outro, false);
  if (!Stage9) {
    InsertHighscore(w);  // every frame; the table only changes on the first
    Text* outro = Label(Outro);
    // The instant fade to 0 must come before the 0.8 second fade to 1, as both run in the first
    // frame and the text has to start out invisible.
    if (outfadedone) {
      FadeAlpha(outro, 0, 0, FadeClock::Game);
      outfadedone = false;
    }
    if (fade1) {
      FadeAlpha(outro, 1, 0.8f, FadeClock::Game);
      fade1 = false;
      w.destroy(w.findWithTag("controlcam"));
      w.destroy(w.find("VarHandler"));
    }
    tymout -= w.deltaTime();
    // With the default tymout of 7, the text starts to fade out after 7 seconds and the scene
    // change is asked for about 1.5 seconds later, well after the 0.3 second fade.
    if (tymout <= 0) FadeAlpha(outro, 0, 0.3f, FadeClock::Game);
    if (tymout < -1.5f) Initiate::Fade(w, "Main", Color::Black(), 5);
    SetActive(Intro, false);
    SetActive(ProceedButton, false);
    SetActive(Hint, false);
    // There is no return here: the intro and card steps below still run for the ending, on a card
    // now far out of view.
    entity().setPosition({1000, 1000, 1000});
  }

  Text* intro = Label(Intro);
  if (fade2) {
    FadeAlpha(intro, 0, 0, FadeClock::Game);
    fade2 = false;
  }
  if (fade3) {
    FadeAlpha(intro, 1, 0.8f, FadeClock::Game);
    fade3 = false;
  }
  const float dt = w.smoothDeltaTime();
  tym -= dt;
  if (tym <= 0) FadeAlpha(intro, 0, 0.6f, FadeClock::Game);
  Entity& card = entity();
  // The card waits until the intro's time is up, and the button in turn waits until the card has
  // reached -32.5.
  if (card.anchoredPosition().y < -32.5f && tym <= 0) card.translate({0, maxSpeed * dt, 0});
  Entity* button = ProceedButton.get();
  if (card.anchoredPosition().y >= -32.5f && button && button->anchoredPosition().x > -25)
    button->translate({-70 * dt, 0, 0});
  // The button works from the first frame; until it has come in, the hint says so.
  if (!button || button->anchoredPosition().x <= -25) SetActive(Hint, false);
}

void PreStage9::ProceedButtonn() {
  // The ending has no way on, also in the input of its first frame, before the card
  // has looked at the objectives.
  if (!Open()) return;
  if (proceeded) {
    clicksfx::PlayClick();
    return;
  }
  // Set before the life is added, so that later taps end in the branch above with just a click
  // sound.
  proceeded = true;
  World& w = world();
  PauseScript::EnableKeys(w);
  clicksfx::PlayClick();
  Variables::Lives = AddSaturated(Variables::Lives, 1);  // the stage's first spawn takes it back
  Initiate::Fade(w, "Stage9", Color::Black(), 5);
}

}  // namespace nh::game
