#include "pilot/attract_mode.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace nh {

namespace {

// The demo shows the stages in turn.
const char* const kStages[] = {"Stage1", "Stage2", "Stage3", "Stage4", "Stage5", "Stage6", "Stage7", "Stage8", "Stage9"};

// Input a person gave (or a script standing for one): what wakes the menu or ends a demo.
bool Presses(const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::KeyDown: case K::PointerDown: case K::Back: case K::Press: case K::Click: return true;
    case K::PadStick: return e.at.length() > 0.25f;
    case K::Axes: return e.at != Vec2{};
    default: return false;
  }
}

// What the player's hands send; the frame that ends a demo drops them, so the press
// that ends it does nothing on the menu as well.
bool FromHands(const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::KeyDown: case K::KeyUp: case K::PointerDown: case K::PointerMove: case K::PointerUp: case K::Back:
    case K::PadStick: case K::Axes: case K::Press: case K::Release: case K::Click: return true;
    default: return false;
  }
}

}  // namespace

AttractMode::AttractMode(World& w, uint32_t seed) : w_(w), seed_(seed) {}

void AttractMode::fill(int frame, InputRecord& record) {
  if (returning_) putBack();
  const bool acted = std::any_of(record.events.begin(), record.events.end(), Presses);
  if (pilot_) {
    flown_ += record.dt;
    if (acted || w_.sceneName() != stage_ || !w_.pendingScene().empty() || flown_ >= kDemoSeconds) {
      end(record);
      return;
    }
    pilot_->fill(frame, record);
    return;
  }
  if (acted || broken_ || w_.sceneName() != kMenu || !w_.pendingScene().empty()) {
    idle_ = 0;
    return;
  }
  idle_ += record.dt;
  if (idle_ + 1e-6 >= kIdleSeconds) begin();
}

void AttractMode::begin() {
  idle_ = flown_ = 0;
  statics_ = Registry::instance().keepStatics();
  random_ = w_.random();
  settings_ = w_.settings();
  copy_ = SettingsStore();
  if (settings_) copy_.SetInts(settings_->all());
  w_.setSettings(&copy_);
  survivors_.clear();
  for (const Entity* r : w_.roots())
    if (r->persistent()) survivors_.insert(r->id());
  SetMasterVolume(w_, 0);
  stage_ = kStages[demos_ % std::size(kStages)];
  ++demos_;
  if (!w_.loadSceneNow(stage_) || !w_.instantiate(TemplateRef{kLabel})) {
    // The data cannot show a demo: the menu comes back and no demo is tried again.
    broken_ = true;
    w_.loadScene(kMenu);
    returning_ = true;
    return;
  }
  pilot_ = std::make_unique<Autopilot>(w_, *PilotLevel("expert"), seed_ + uint32_t(demos_));
  w_.debugLog("demo: " + stage_);
}

void AttractMode::end(InputRecord& record) {
  std::erase_if(record.events, FromHands);
  pilot_->handOver(record);  // the stage's frame lets go of what the pilot held
  pilot_.reset();
  // What the stage made to outlive its scene (the run's state, the controls) goes with it.
  for (Entity* r : w_.roots())
    if (r->persistent() && !survivors_.count(r->id())) w_.destroy(r);
  w_.loadScene(kMenu);
  returning_ = true;
  w_.debugLog("demo over");
}

void AttractMode::putBack() {
  returning_ = false;
  idle_ = 0;
  if (statics_) statics_();
  statics_ = nullptr;
  SetMasterVolume(w_, MasterVolume());
  w_.random() = random_;
  w_.setSettings(settings_);
}

}  // namespace nh
