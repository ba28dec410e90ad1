/*
 * Runs one score label from launch to switch-off. Launch resets the place, age, size and text, and
 * onUpdate derives height and alpha from the age alone, so a label can be relaunched at any
 * moment, even in mid-rise.
 */
#include "game/state/ScorePopup.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/common.h"

namespace nh::game {

NH_BEHAVIOUR(ScorePopup);

void ScorePopup::describe(Describe<ScorePopup>& d) {
  d.field("life", &ScorePopup::life).field("rise", &ScorePopup::rise).field("bigFrom", &ScorePopup::bigFrom)
      .field("bigScale", &ScorePopup::bigScale).field("from", &ScorePopup::from).field("age", &ScorePopup::age);
}

void ScorePopup::Launch(Vec3 at, int points) {
  Entity& e = entity();
  from = at;
  age = 0;
  const float s = points >= bigFrom ? bigScale : 1.f;
  e.setLocalScale({s, s, 1});
  if (Text* t = e.get<Text>()) {
    t->text = "+" + std::to_string(points);
    // The previous run left the label almost transparent, so full alpha is restored at once.
    t->crossFadeAlpha(1, 0, false);
  }
  e.setPosition(at);
  e.setActive(true);
}

void ScorePopup::onUpdate() {
  age += world().deltaTime();
  Entity& e = entity();
  if (age >= life || life <= 0) {
    e.setActive(false);
    return;
  }
  const float k = age / life;
  // Quick off the mark, slowing as it goes; it holds full strength for the first half.
  const float up = 1 - (1 - k) * (1 - k);
  // Halfway through its life up is 0.75, so a rise of 0.8 has already climbed 0.6.
  e.setPosition({from.x, from.y + rise * up, from.z});
  if (Text* t = e.get<Text>()) t->crossFadeAlpha(k < 0.5f ? 1.f : 2 * (1 - k), 0, false);
}

}  // namespace nh::game
