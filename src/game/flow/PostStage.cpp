#include "game/flow/PostStage.h"

#include <climits>
#include <string>

#include "engine/input/input_system.h"
#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/flow/Initiate.h"
#include "game/flow/InsertHighscore.h"
#include "game/menus/PauseScript.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/Variables.h"
#include "game/ui/screen_ui.h"

namespace nh::game {

NH_BEHAVIOUR(PostStage);

void PostStage::describe(Describe<PostStage>& d) {
  d.field("perfectscore", &PostStage::perfectscore, kPointsRange)
      .field("objectivescore", &PostStage::objectivescore, kPointsRange)
      .field("stagescore", &PostStage::stagescore, {0, INT_MAX}).field("headfade", &PostStage::headfade)
      .field("Stagescor", &PostStage::Stagescor).field("Perfectscor", &PostStage::Perfectscor)
      .field("Objscore", &PostStage::Objscore).field("Totoscore", &PostStage::Totoscore)
      .field("ObjResult", &PostStage::ObjResult)
      .field("scenetime", &PostStage::scenetime).field("SceneName", &PostStage::SceneName)
      .field("stage1", &PostStage::stage1).field("stage2", &PostStage::stage2).field("stage3", &PostStage::stage3)
      .field("stage4", &PostStage::stage4).field("stage5", &PostStage::stage5).field("stage6", &PostStage::stage6)
      .field("stage7", &PostStage::stage7).field("stage8", &PostStage::stage8).field("stage9", &PostStage::stage9)
      .field("tallyDelay", &PostStage::tallyDelay).field("tallyTime", &PostStage::tallyTime)
      .field("tallyClock", &PostStage::tallyClock).field("tallied", &PostStage::tallied);
}

namespace {
void SetText(const EntityRef& r, int value) {
  if (Text* t = Label(r)) t->text = std::to_string(value);
}
// The colour changes at once; the label's own alpha stays.
void SetColour(const EntityRef& r, Color c) {
  if (Text* t = Label(r)) t->color = {c.r, c.g, c.b, t->color.a};
}
}  // namespace

namespace {
void FadeTextsBelow(Entity& e, float alpha, float duration) {
  FadeAlpha(e.get<Text>(), alpha, duration, FadeClock::Game);
  for (Entity* c : e.children()) FadeTextsBelow(*c, alpha, duration);
}
}  // namespace

// Every text of the panel goes together, the captions with their numbers: the panel is
// whatever holds the heading. Numbers placed elsewhere go along (a second start of the
// same fade in one frame changes nothing).
void PostStage::fadeTexts(float alpha, float duration) {
  FadeTextsBelow(entity().parent() ? *entity().parent() : entity(), alpha, duration);
  for (const EntityRef* r : {&Stagescor, &Perfectscor, &Objscore, &Totoscore})
    FadeAlpha(Label(*r), alpha, duration, FadeClock::Game);
}

std::string PostStage::ObjectiveLine(bool met, int count, int needed) {
  return std::string(met ? "OBJECTIVE MET" : "OBJECTIVE MISSED") + "   " + ObjectiveHelper::CounterText(count, needed);
}

void PostStage::onStart() {
  PauseScript::DisbableKeys(world());
  stagescore = Variables::Score;

  if (ObjectiveHelper::perfect) {
    SetText(Perfectscor, perfectscore);
    SetColour(Perfectscor, kEarned);
  } else {
    perfectscore = 0;
    SetText(Perfectscor, 0);
    SetColour(Perfectscor, kMissed);
  }

  auto objective = [&](int stage) {
    const bool met = *Variables::ObjFlag(stage);
    objectivescore = met ? 50 * stage : 0;
    SetText(Objscore, objectivescore);
    SetColour(Objscore, met ? kEarned : kMissed);
    if (Text* t = Label(ObjResult)) t->text = ObjectiveLine(met, ObjectiveHelper::Objectivescore, ObjectiveHelper::Needed);
    SetColour(ObjResult, met ? kEarned : kMissed);
  };
  if (stage1) objective(1);
  const bool* later[] = {&stage2, &stage3, &stage4, &stage5, &stage6, &stage7, &stage8, &stage9};
  for (int i = 0; i < 8; ++i) {
    if (!*later[i]) continue;
    if (i + 2 == 9) {  // the run ends here: its persistent entities go
      World& w = world();
      w.destroy(w.findWithTag("controlcam"));
      w.destroy(w.find("VarHandler"));
    }
    objective(i + 2);
    break;
  }

  fadeTexts(0, 0);
  SetText(Stagescor, stagescore);
  Variables::AddScore(perfectscore);
  Variables::AddScore(objectivescore);
  SetText(Totoscore, stagescore);
  Variables::HudScore = stagescore;
  Variables::HudHeld = true;
  if (stage9) InsertHighscore(world());
}

void PostStage::onUpdate() {
  scenetime -= world().deltaTime();
  if (headfade) {
    fadeTexts(1, 0.8f);
    headfade = false;
  }
  tally();
  if (scenetime < 1) fadeTexts(0, 0.3f);
  if (scenetime < 0) Initiate::Fade(world(), SceneName, Color::Black(), 5);
}

// Taps and keys are read once the count runs: one left over from the stage's fire in
// the screen's first frames does not skip what has not been shown.
void PostStage::tally() {
  if (tallied) return;
  tallyClock += world().deltaTime();
  if (tallyClock < tallyDelay) return;
  bool tapped = false;
  for (const auto& e : world().system<InputSystem>().frameEvents())
    tapped = tapped || e.kind == InputSystem::Event::Kind::PointerDown || e.kind == InputSystem::Event::Kind::KeyDown;
  const float k = tallyTime > 0 ? (tallyClock - tallyDelay) / tallyTime : 1;
  if (tapped || k >= 1 || scenetime < 1) return endTally();
  const long long shown = stagescore + static_cast<long long>((static_cast<long long>(Variables::Score) - stagescore) * k);
  SetText(Totoscore, static_cast<int>(shown));
}

void PostStage::endTally() {
  tallied = true;
  SetText(Totoscore, Variables::Score);
  Variables::HudHeld = false;
}

// A screen left before its count ends leaves the HUD on the run's score.
void PostStage::onDestroy() {
  if (!tallied) Variables::HudHeld = false;
}

}  // namespace nh::game
