#include "game/player/FlameChanger.h"

namespace nh::game {

NH_BEHAVIOUR(FlameChanger);

void FlameChanger::describe(Describe<FlameChanger>& d) {
  d.staticField("Flame0", &Flame0).staticField("Flame1", &Flame1).staticField("Flame2", &Flame2);
}

void FlameChanger::onStart() { Flame1 = true; }

void FlameChanger::onUpdate() {
  // Fixed steps per frame on purpose: the flame settles even while the game is paused.
  constexpr float kStep = 0.05f;
  Entity& e = entity();
  auto x = [&] { return e.localPosition().x; };
  auto nudge = [&](float dx) { e.translate({dx, 0, 0}); };
  if (Flame0) {
    Flame1 = Flame2 = false;
    if (x() < -0.65f) nudge(kStep);
  } else if (Flame1) {
    Flame0 = Flame2 = false;
    if (x() > -0.8f) nudge(-kStep);
    if (x() < -0.8f) nudge(kStep);
  } else if (Flame2) {
    Flame0 = Flame1 = false;
    if (x() > -0.9f) nudge(-kStep);
  }
}

}  // namespace nh::game
