#include "game/flow/InsertHighscore.h"

#include "game/common.h"
#include "game/state/Variables.h"

namespace nh::game {

void InsertHighscore(World& w) {
  const int s = Variables::Score;
  const int h1 = GetSetting(w, "Highscore"), h2 = GetSetting(w, "High2"), h3 = GetSetting(w, "High3");
  // Each value moved down is read from the store just before it is written.
  if (s > h1 && s > h2 && s > h3) {
    SetSetting(w, "High3", GetSetting(w, "High2"));
    SetSetting(w, "High2", GetSetting(w, "Highscore"));
    SetSetting(w, "Highscore", s);
  } else if (s < h1 && s > h3 && s > h2) {
    SetSetting(w, "High3", GetSetting(w, "High2"));
    SetSetting(w, "High2", s);
  } else if (s < h1 && s < h2 && s > h3) {
    SetSetting(w, "High3", s);
  }
}

}  // namespace nh::game
