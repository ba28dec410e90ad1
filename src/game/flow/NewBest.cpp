/*
 * Rebuilds its label every frame from shared state: InsertHighscore sets the place, and PostStage
 * raises HudHeld while its total counts up. Polling lets the text appear as soon as that hold
 * ends.
 */
#include "game/flow/NewBest.h"

#include "engine/ui/ui.h"
#include "game/state/Variables.h"
#include "game/ui/screen_ui.h"

namespace nh::game {

NH_BEHAVIOUR(NewBest);

void NewBest::describe(Describe<NewBest>& d) {
  d.staticField("place", &place);
  d.field("withScore", &NewBest::withScore).field("follow", &NewBest::follow);
}

std::string NewBest::PlaceName(int p) {
  switch (p) {
    case 1: return "1st";
    case 2: return "2nd";
    case 3: return "3rd";
    default: return {};
  }
}

void NewBest::onUpdate() {
  Text* t = entity().get<Text>();
  if (!t) return;
  // On the results the news waits for the total to finish counting up.
  const std::string best = place && !Variables::HudHeld ? "NEW BEST  ·  " + PlaceName(place) + " place" : "";
  // With score 1200 and place 2 this gives "Final score : 1200" and the place on a second line.
  if (withScore)
    t->text = "Final score : " + std::to_string(Variables::Score) + (best.empty() ? "" : "\n" + best);
  else
    t->text = best;
  if (Entity* f = follow.get()) {
    const Text* ft = f->get<Text>();
    const bool shown = f->activeInHierarchy();
    // A zero-length fade repeated each frame copies the followed text's current alpha; a hidden or
    // textless target gives 0.
    t->crossFadeAlpha(shown && ft ? ft->fadeColor().a : 0, 0, false);
  }
}

}  // namespace nh::game
