/*
 * Holds the run's counters as statics and draws lives and score from them every frame. Other code
 * changes the statics directly or through AddScore, and the HUD picks the change up on its next
 * update. The HUD and its controls are marked persistent, with surplus copies removed in onCreate.
 */
#include "game/state/Variables.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/ui/screen_ui.h"

namespace nh::game {

NH_BEHAVIOUR(Variables);

void Variables::describe(Describe<Variables>& d) {
  d.staticField("Lives", &Lives).staticField("LaserBombs", &LaserBombs).staticField("Bombs", &Bombs)
      .staticField("LineBombs", &LineBombs).staticField("HomingMissiles", &HomingMissiles)
      .staticField("Score", &Score).staticField("continues", &continues)
      .staticField("Obj1", &Obj1).staticField("Obj2", &Obj2).staticField("Obj3", &Obj3)
      .staticField("Obj4", &Obj4).staticField("Obj5", &Obj5).staticField("Obj6", &Obj6)
      .staticField("Obj7", &Obj7).staticField("Obj8", &Obj8).staticField("Obj9", &Obj9)
      .staticField("HudHeld", &HudHeld).staticField("HudScore", &HudScore);
  d.field("Life1", &Variables::Life1).field("Life2", &Variables::Life2).field("Life3", &Variables::Life3)
      .field("ScoreObj", &Variables::ScoreObj).field("controls", &Variables::controls);
  d.method("ResetObjectiveBools", &Variables::ResetObjectiveBools);
}

void Variables::AddScore(int points) { Score = AddSaturated(Score, points); }

void Variables::ResetObjectiveBools() {
  // The flag is used without a null check, so the loop must stay within 1 to 9.
  for (int i = 1; i <= 9; ++i) *ObjFlag(i) = false;
}

bool* Variables::ObjFlag(int stage) {
  static bool* flags[] = {&Obj1, &Obj2, &Obj3, &Obj4, &Obj5, &Obj6, &Obj7, &Obj8, &Obj9};
  // Stages count from 1 and the array from 0: stage 9 reads flags[8], which is Obj9.
  return (stage >= 1 && stage <= 9) ? flags[stage - 1] : nullptr;
}

void Variables::onCreate() {
  World& w = world();
  entity().markPersistent();
  if (Entity* c = controls.get()) c->markPersistent();
  // The first HUD of a run stays; later copies that come with a scene remove themselves.
  if (w.findAllOfType<Variables>().size() >= 2) w.destroy(&entity());
  // The controls are counted by their own tag, apart from the HUD, so one can be removed without
  // the other.
  if (w.findAllWithTag("controlcam").size() >= 2) w.destroy(controls.get());
}


void Variables::onUpdate() {
  // Values outside 0 to 3, such as the initial 4, leave the icons as they were. Case 0 touches
  // only Life1, as case 1 has already hidden the other two when lives drop one at a time.
  switch (Lives) {
    case 3: SetActive(Life1, true); SetActive(Life2, true); SetActive(Life3, true); break;
    case 2: SetActive(Life1, true); SetActive(Life2, true); SetActive(Life3, false); break;
    case 1: SetActive(Life1, true); SetActive(Life2, false); SetActive(Life3, false); break;
    case 0: SetActive(Life1, false); break;
    default: break;
  }
  if (auto* t = ScoreObj.get<Text>()) t->text = "Score : " + std::to_string(HudHeld ? HudScore : Score);
}

}  // namespace nh::game
