#include "game/flow/InsertHighscore.h"

#include "engine/settings/settings_store.h"
#include "game/state/Variables.h"

namespace nh::game {

void InsertHighscore() {
  SettingsStore& st = SettingsStore::current();
  const int s = Variables::Score;
  const int h1 = st.GetInt("Highscore"), h2 = st.GetInt("High2"), h3 = st.GetInt("High3");
  // Each value moved down is read from the store just before it is written.
  if (s > h1 && s > h2 && s > h3) {
    st.SetInt("High3", st.GetInt("High2"));
    st.SetInt("High2", st.GetInt("Highscore"));
    st.SetInt("Highscore", s);
  } else if (s < h1 && s > h3 && s > h2) {
    st.SetInt("High3", st.GetInt("High2"));
    st.SetInt("High2", s);
  } else if (s < h1 && s < h2 && s > h3) {
    st.SetInt("High3", s);
  }
}

}  // namespace nh::game
