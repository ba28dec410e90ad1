#include "game/flow/InsertHighscore.h"

#include "game/common.h"
#include "game/flow/NewBest.h"
#include "game/state/Variables.h"

namespace nh::game {

int InsertHighscore(World& w) {
  const int s = Variables::Score;
  const int h1 = GetSetting(w, "Highscore"), h2 = GetSetting(w, "High2"), h3 = GetSetting(w, "High3");
  // The whole new table goes to the store in one save: a run killed while it is written
  // leaves the old table or the new one, never a score moved down twice.
  int place = 0;
  if (s > h1 && s > h2 && s > h3) {
    SetSettings(w, {{"Highscore", s}, {"High2", h1}, {"High3", h2}});
    place = 1;
  } else if (s < h1 && s > h3 && s > h2) {
    SetSettings(w, {{"High2", s}, {"High3", h2}});
    place = 2;
  } else if (s < h1 && s < h2 && s > h3) {
    SetSettings(w, {{"High3", s}});
    place = 3;
  }
  if (place) NewBest::place = place;
  return place;
}

}  // namespace nh::game
