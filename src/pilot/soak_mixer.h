#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/math/vec.h"
#include "session/input_source.h"

namespace nh {

class World;

// Random input mixed into a pilot's run, as a restless player adds it: taps anywhere
// (and on whatever button is shown), the back key, pause, the window losing focus and
// getting it back, and the pause screen's layout switches. Its moments come from its
// own generator, seeded apart from the game's and the pilot's, so the recorded run
// replays. It also watches the run: the most entities each scene held, and whether
// the high-score table was ever out of order; report() says what it found.
class SoakMixer : public InputSource {
 public:
  SoakMixer(World& w, uint32_t seed);
  void fill(int frame, InputRecord& record) override;

  // The most entities a scene may hold before it counts as a leak: stages peak near
  // 420 (a boss fight with its bullets), menus, cards and results near 100.
  static constexpr size_t kStageEntityBound = 1500, kScreenEntityBound = 300;
  static size_t EntityBound(const std::string& scene);

  struct SceneSeen {
    int frames = 0;
    size_t maxEntities = 0;
  };
  const std::map<std::string, SceneSeen>& scenes() const { return scenes_; }
  // The faults found so far, one line each; empty: none.
  const std::vector<std::string>& faults() const { return faults_; }
  // One line per scene and one per fault, each starting "soak: ".
  std::string report() const;
  // Checks the settings file as a later start would read it: every line taken, and
  // the same values the game holds. Adds a fault when not.
  void checkSettingsFile(const std::string& path);

 private:
  void watch(int frame);
  void tap(int frame, InputRecord& record);
  void fault(int frame, const std::string& what);

  World& w_;
  Random random_;
  std::map<std::string, SceneSeen> scenes_;
  std::vector<std::string> faults_;
  bool tableFaulted_ = false;
  // Held: a finger down (lifted at liftFrame_), the focus away (back at focusBack_).
  bool fingerDown_ = false, focusAway_ = false;
  Vec2 fingerAt_;
  int liftFrame_ = 0, focusBack_ = 0;
  int pausedAt_ = -1000;  // when it last paused: the layout switches follow
  bool switched_ = false;
};

}  // namespace nh
