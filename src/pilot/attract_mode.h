#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/core/random.h"
#include "engine/settings/settings_store.h"
#include "pilot/autopilot.h"

namespace nh {

// The menu's attract mode: after kIdleSeconds on "Main" with no input, the expert pilot
// flies a stage under a "DEMO" label, without sound. Any key, click, touch, stick or
// back, the stage's end or kDemoSeconds end it, back on the menu as it was: the
// statics (the run state, the master volume), the settings and the high-score table,
// and the game's random numbers are put back, and the demo's settings writes went to a
// copy. Its scene changes are not input, so a run with a demo cannot be recorded.
class AttractMode : public InputSource {
 public:
  static constexpr double kIdleSeconds = 20, kDemoSeconds = 60;
  static constexpr const char* kMenu = "Main";
  static constexpr const char* kLabel = "menus/demo_label";

  // seed: the pilot's own aim error, as --seed gives it. While a demo shows, the world
  // holds this one's copy of the settings: it outlives the session it is a source of.
  AttractMode(World& w, uint32_t seed);

  bool showing() const { return pilot_ != nullptr; }
  int shown() const { return demos_; }
  const std::string& stage() const { return stage_; }

  void fill(int frame, InputRecord& record) override;

 private:
  void begin();
  void end(InputRecord& record);  // back to the menu at this frame's end
  void putBack();                 // once the menu is loaded

  World& w_;
  uint32_t seed_;
  double idle_ = 0, flown_ = 0;
  int demos_ = 0;
  bool returning_ = false, broken_ = false;
  std::string stage_;
  std::unique_ptr<Autopilot> pilot_;
  // What the demo leaves as it found it.
  std::function<void()> statics_;
  SettingsStore* settings_ = nullptr;
  SettingsStore copy_;
  Random random_;
  std::set<uint32_t> survivors_;  // persistent roots before the demo
};

}  // namespace nh
