#include "game/flow/PreStage9.h"

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/flow/Initiate.h"
#include "game/flow/InsertHighscore.h"
#include "game/menus/PauseScript.h"
#include "game/state/Variables.h"
#include "game/state/clicksfx.h"

namespace nh::game {

NH_BEHAVIOUR(PreStage9);

void PreStage9::describe(Describe<PreStage9>& d) {
  d.field("ProceedButton", &PreStage9::ProceedButton).field("Intro", &PreStage9::Intro)
      .field("Outro", &PreStage9::Outro).field("maxSpeed", &PreStage9::maxSpeed).field("tym", &PreStage9::tym)
      .field("tymout", &PreStage9::tymout).field("Stage9", &PreStage9::Stage9)
      .field("outfadedone", &PreStage9::outfadedone).field("fade1", &PreStage9::fade1)
      .field("fade2", &PreStage9::fade2).field("fade3", &PreStage9::fade3).field("proceeded", &PreStage9::proceeded);
  d.method("ProceedButtonn", &PreStage9::ProceedButtonn);
}

namespace {
Text* Label(const EntityRef& r) {
  Entity* e = r.get();
  return e ? e->get<Text>() : nullptr;
}
void Hide(const EntityRef& r) {
  if (Entity* e = r.get()) e->setActive(false);
}
}  // namespace

void PreStage9::onStart() {
  Stage9 = true;
  for (int i = 1; i <= 8; ++i) Stage9 = Stage9 && *Variables::ObjFlag(i);
}

void PreStage9::onUpdate() {
  World& w = world();
  if (Stage9) Hide(Outro);
  if (!Stage9) {
    InsertHighscore(w);  // every frame; the table only changes on the first
    Text* outro = Label(Outro);
    if (outfadedone) {
      if (outro) outro->crossFadeAlpha(0, 0, false);
      outfadedone = false;
    }
    if (fade1) {
      if (outro) outro->crossFadeAlpha(1, 0.8f, false);
      fade1 = false;
      w.destroy(w.findWithTag("controlcam"));
      w.destroy(w.find("VarHandler"));
    }
    tymout -= w.deltaTime();
    if (tymout <= 0 && outro) outro->crossFadeAlpha(0, 0.3f, false);
    if (tymout < -1.5f) Initiate::Fade(w, "Main", Color::Black(), 5);
    Hide(Intro);
    Hide(ProceedButton);
    entity().setPosition({1000, 1000, 1000});
  }

  Text* intro = Label(Intro);
  if (fade2) {
    if (intro) intro->crossFadeAlpha(0, 0, false);
    fade2 = false;
  }
  if (fade3) {
    if (intro) intro->crossFadeAlpha(1, 0.8f, false);
    fade3 = false;
  }
  const float dt = w.smoothDeltaTime();
  tym -= dt;
  if (tym <= 0 && intro) intro->crossFadeAlpha(0, 0.6f, false);
  Entity& card = entity();
  if (card.anchoredPosition().y < -32.5f && tym <= 0) card.translate({0, maxSpeed * dt, 0});
  Entity* button = ProceedButton.get();
  if (card.anchoredPosition().y >= -32.5f && button && button->anchoredPosition().x > -25)
    button->translate({-70 * dt, 0, 0});
}

void PreStage9::ProceedButtonn() {
  if (proceeded) {
    clicksfx::PlayClick();
    return;
  }
  proceeded = true;
  World& w = world();
  PauseScript::EnableKeys(w);
  clicksfx::PlayClick();
  Variables::Lives = AddSaturated(Variables::Lives, 1);  // the stage's first spawn takes it back
  Initiate::Fade(w, "Stage9", Color::Black(), 5);
}

}  // namespace nh::game
