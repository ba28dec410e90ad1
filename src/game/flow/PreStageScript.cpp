#include "game/flow/PreStageScript.h"

#include "game/common.h"
#include "game/flow/Initiate.h"
#include "game/menus/PauseScript.h"
#include "game/state/Variables.h"
#include "game/state/clicksfx.h"

namespace nh::game {

NH_BEHAVIOUR(PreStageScript);

void PreStageScript::describe(Describe<PreStageScript>& d) {
  d.field("ProceedButton", &PreStageScript::ProceedButton).field("scene", &PreStageScript::scene)
      .field("proceeded", &PreStageScript::proceeded);
  d.method("ProceedButtonn", &PreStageScript::ProceedButtonn);
}

void PreStageScript::onUpdate() {
  // World units per second: one world unit is ten units of the card's anchored position.
  const float dt = world().smoothDeltaTime();
  Entity& card = entity();
  if (card.anchoredPosition().y < -30) {
    card.translate({0, 7 * dt, 0});
    return;
  }
  Entity* button = ProceedButton.get();
  if (button && button->anchoredPosition().x > -25) button->translate({-70 * dt, 0, 0});
}

void PreStageScript::ProceedButtonn() {
  clicksfx::PlayClick();
  if (proceeded) return;
  proceeded = true;
  if (scene != "Stage1") PauseScript::EnableKeys(world());  // the first stage's new controls switch themselves on
  Variables::Lives = AddSaturated(Variables::Lives, 1);  // the stage's first spawn takes it back
  Initiate::Fade(world(), scene, Color::Black(), 5);
}

}  // namespace nh::game
