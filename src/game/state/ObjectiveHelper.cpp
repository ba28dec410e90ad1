/*
 * Compares the static Objectivescore with TotalStageObj each frame, fading the score label to
 * yellow while targets remain and to cyan when they are met. onStart resets the statics, which
 * would otherwise carry over from the previous stage.
 */
#include "game/state/ObjectiveHelper.h"

#include "engine/ui/ui.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(ObjectiveHelper);

void ObjectiveHelper::describe(Describe<ObjectiveHelper>& d) {
  d.staticField("Objectivescore", &Objectivescore).staticField("perfect", &perfect);
  d.field("TotalStageObj", &ObjectiveHelper::TotalStageObj).field("Stage", &ObjectiveHelper::Stage)
      .field("score", &ObjectiveHelper::score).field("colordone", &ObjectiveHelper::colordone)
      .field("colordone2", &ObjectiveHelper::colordone2);
}

void ObjectiveHelper::onStart() {
  score = world().find("Score");
  Objectivescore = 0;
  perfect = true;
}

void ObjectiveHelper::onUpdate() {
  Text* label = score ? score->get<Text>() : nullptr;
  if (Objectivescore < TotalStageObj) {
    if (!colordone2) {
      if (label) label->crossFadeColor(kYellow, 0.7f, true, false);
      colordone2 = true;
    }
    return;
  }
  // Latched by colordone, so the flag is set and the fade started once; a TotalStageObj of 0 gets
  // here on the first update.
  if (!colordone) {
    if (bool* flag = Variables::ObjFlag(Stage)) *flag = true;
    if (label) label->crossFadeColor(kCyan, 0.7f, true, false);
    colordone = true;
  }
}

}  // namespace nh::game
