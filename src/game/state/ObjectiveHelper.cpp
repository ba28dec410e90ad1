/*
 * Tracks how many of the stage's objective targets are down and shows the progress in two labels.
 * onStart resets the static counters, which outlive a stage, and from then on onUpdate compares
 * Objectivescore with TotalStageObj each frame. Reaching the total sets the stage's flag in
 * Variables and turns the labels cyan.
 */
#include "game/state/ObjectiveHelper.h"

#include <algorithm>
#include <string>

#include "engine/render/effects.h"
#include "engine/ui/ui.h"
#include "game/enemies/DamageHandler.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(ObjectiveHelper);

void ObjectiveHelper::describe(Describe<ObjectiveHelper>& d) {
  d.staticField("Objectivescore", &Objectivescore).staticField("perfect", &perfect).staticField("Needed", &Needed);
  d.field("TotalStageObj", &ObjectiveHelper::TotalStageObj).field("Stage", &ObjectiveHelper::Stage)
      .field("score", &ObjectiveHelper::score).field("colordone", &ObjectiveHelper::colordone)
      .field("colordone2", &ObjectiveHelper::colordone2).field("counter", &ObjectiveHelper::counter)
      .field("Marker", &ObjectiveHelper::Marker).field("shown", &ObjectiveHelper::shown)
      .field("flash", &ObjectiveHelper::flash).field("flashTime", &ObjectiveHelper::flashTime);
}

// A count of 7 towards 6 reads 6/6, and a negative total reads 0/0. Raising need to 0 first keeps
// the clamp's bounds in order.
std::string ObjectiveHelper::CounterText(int count, int total) {
  const int need = std::max(0, total);
  return "\u25C6 " + std::to_string(std::clamp(count, 0, need)) + "/" + std::to_string(need);
}

void ObjectiveHelper::onStart() {
  score = world().find("Score");
  Objectivescore = 0;
  perfect = true;
  Needed = TotalStageObj;
  // Every target the stage marks wears the brackets, however its data marked it.
  if (!Marker.empty())
    for (DamageHandler* dh : world().findAllOfType<DamageHandler>(true))
      if (DamageHandler::MarkedObjective(dh->entity())) world().instantiate(Marker, &dh->entity());
}

void ObjectiveHelper::showCount() {
  Text* label = counter.get<Text>();
  if (!label) return;
  // shown starts at -1, so the first pass writes the text without a flash, and a count that falls
  // is redrawn without one too.
  if (Objectivescore != shown) {
    // A marked target died since the last frame: the count flashes.
    if (shown >= 0 && Objectivescore > shown) {
      flash = flashTime;
      if (auto* t = counter->get<Tween>()) t->play();
    }
    shown = Objectivescore;
    label->text = CounterText(shown, TotalStageObj);
  }
  const Color base = Objectivescore >= TotalStageObj ? kCyan : kYellow;
  // k is the share of white mixed into the base colour: with 0.25 s left of 0.5 it is 0.5. A
  // flashTime of 0 gives no flash and avoids the division.
  const float k = flashTime > 0 ? std::clamp(flash / flashTime, 0.f, 1.f) : 0.f;
  label->color = {base.r + (kFlash.r - base.r) * k, base.g + (kFlash.g - base.g) * k, base.b + (kFlash.b - base.b) * k,
                  label->color.a};
  flash = std::max(0.f, flash - world().deltaTime());
}

void ObjectiveHelper::onUpdate() {
  showCount();
  Text* label = score ? score->get<Text>() : nullptr;
  if (Objectivescore < TotalStageObj) {
    // The two latches start each cross-fade once; restarting it every frame would keep it from
    // finishing.
    if (!colordone2) {
      if (label) label->crossFadeColor(kYellow, 0.7f, true, false);
      colordone2 = true;
    }
    return;
  }
  if (!colordone) {
    if (bool* flag = Variables::ObjFlag(Stage)) *flag = true;
    if (label) label->crossFadeColor(kCyan, 0.7f, true, false);
    colordone = true;
  }
}

}  // namespace nh::game
