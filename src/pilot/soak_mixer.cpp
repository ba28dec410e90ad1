#include "pilot/soak_mixer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "pilot/visible_view.h"

namespace nh {

namespace {

// Mean frames between two of each kind of input: often enough to reach every screen
// and every state of the pause screen, seldom enough that the pilot still gets
// through its stages.
constexpr int kTapEvery = 240, kBackEvery = 1800, kPauseEvery = 1500, kFocusEvery = 2400;
constexpr int kFinger = 2;  // the pilot taps with finger 1

bool Lost(const InputRecord& r) {
  return std::any_of(r.events.begin(), r.events.end(),
                     [](const InputEvent& e) { return e.kind == InputEvent::Kind::Focus && e.flag; });
}

}  // namespace

SoakMixer::SoakMixer(World& w, uint32_t seed) : w_(w), random_(uint64_t(seed) ^ 0x50a4c0ffee5eedULL, 0x50a4) {}

void SoakMixer::fault(int frame, const std::string& what) {
  faults_.push_back("frame " + std::to_string(frame) + " in " + w_.sceneName() + ": " + what);
}

size_t SoakMixer::EntityBound(const std::string& scene) {
  return scene.rfind("Stage", 0) == 0 ? kStageEntityBound : kScreenEntityBound;
}

void SoakMixer::watch(int frame) {
  SceneSeen& s = scenes_[w_.sceneName()];
  ++s.frames;
  const size_t n = w_.entityCount(), bound = EntityBound(w_.sceneName());
  if (n > bound && s.maxEntities <= bound) fault(frame, std::to_string(n) + " entities, more than " + std::to_string(bound));
  s.maxEntities = std::max(s.maxEntities, n);
  // The table as the game keeps it: best first, never below nothing.
  if (const SettingsStore* st = w_.settings(); st && !tableFaulted_) {
    const int h1 = st->GetInt("Highscore"), h2 = st->GetInt("High2"), h3 = st->GetInt("High3");
    if (!(h1 >= h2 && h2 >= h3 && h3 >= 0)) {
      tableFaulted_ = true;
      fault(frame, "high scores out of order: " + std::to_string(h1) + ", " + std::to_string(h2) + ", " + std::to_string(h3));
    }
  }
}

void SoakMixer::tap(int frame, InputRecord& record) {
  const VisibleView v = SeeWorld(w_);
  // Taps on the menu ("Main", and "Main0" it comes back as) never answer the exit
  // question with YES: that would end the soak, not test anything.
  const bool mainExit = w_.sceneName().rfind("Main", 0) == 0 && v.button("YES") && v.button("YES")->onTop;
  // Half the taps on a button that is shown, so every screen is reached; the rest anywhere.
  std::vector<const SeenButton*> shown;
  for (const SeenButton& b : v.buttons)
    if (b.onTop && !(mainExit && b.label == "YES")) shown.push_back(&b);
  if (!shown.empty() && random_.range(0, 2) == 0) {
    fingerAt_ = shown[size_t(random_.range(0, int(shown.size())))]->centre;
  } else {
    if (mainExit) return;
    const float halfW = w_.cameraHalfWidth() * 10.f, halfH = 50.f;  // canvas units
    fingerAt_ = {random_.range(-halfW, halfW), random_.range(-halfH, halfH)};
  }
  record.events.push_back(InputEvent::Pointer(InputEvent::Kind::PointerDown, kFinger, fingerAt_));
  fingerDown_ = true;
  liftFrame_ = frame + random_.range(1, 12);
}

void SoakMixer::fill(int frame, InputRecord& record) {
  watch(frame);
  if (fingerDown_ && frame >= liftFrame_) {
    record.events.push_back(InputEvent::Pointer(InputEvent::Kind::PointerUp, kFinger, fingerAt_));
    fingerDown_ = false;
  }
  if (focusAway_) {
    if (frame >= focusBack_) {
      record.events.push_back(InputEvent::FocusLost(false));
      focusAway_ = false;
    }
    return;  // nothing reaches a window in the background
  }
  if (!fingerDown_ && random_.range(0, kTapEvery) == 0) tap(frame, record);
  if (random_.range(0, kBackEvery) == 0) record.events.push_back(InputEvent(InputEvent::Kind::Back));
  if (random_.range(0, kPauseEvery) == 0) {
    record.events.push_back(InputEvent::Key("P", true));
    record.events.push_back(InputEvent::Key("P", false));
    pausedAt_ = frame;
    switched_ = false;
  }
  // Once the pause screen has slid in: the stick or the D-pad, and which side the buttons are on.
  if (!switched_ && frame - pausedAt_ > 40 && frame - pausedAt_ < 200 && random_.range(0, 20) == 0) {
    const Entity* screen = w_.find("PauseScreen");
    if (screen && screen->activeInHierarchy()) {
      for (const char* name : {"ControlSwitch", "SwitchButton"}) {
        const Entity* b = w_.find(name);
        if (b && b->activeInHierarchy() && random_.range(0, 3) != 0)
          record.events.push_back(InputEvent::Named(InputEvent::Kind::Click, name));
      }
      switched_ = true;
    }
  }
  if (random_.range(0, kFocusEvery) == 0 && !Lost(record)) {
    record.events.push_back(InputEvent::FocusLost(true));
    focusAway_ = true;
    focusBack_ = frame + random_.range(2, 120);
  }
}

void SoakMixer::checkSettingsFile(const std::string& path) {
  const SettingsStore* st = w_.settings();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Nothing saved is valid only when nothing was ever set.
    if (st && !st->all().empty()) fault(0, "settings file " + path + " missing");
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<SettingsStore::Dropped> dropped;
  const auto values = SettingsStore::Parse(text.str(), dropped);
  for (const auto& d : dropped) fault(0, "settings file " + path + " line " + std::to_string(d.line) + " dropped: " + d.why);
  if (st && values != st->all()) fault(0, "settings file " + path + " does not hold what the game holds");
}

std::string SoakMixer::report() const {
  std::string out;
  for (const auto& [name, s] : scenes_)
    out += "soak: scene " + name + " frames " + std::to_string(s.frames) + " max-entities " + std::to_string(s.maxEntities) + "\n";
  for (const std::string& f : faults_) out += "soak: FAULT " + f + "\n";
  return out;
}

}  // namespace nh
