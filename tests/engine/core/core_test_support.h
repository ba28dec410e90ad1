#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/core/registry.h"
#include <utility>

namespace nh::coretest {

// Hook calls in the order they happened, as "label:hook"; "#N" marks the start of frame N.
inline std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

// A world on a fixed step with its own small asset folder, every static back at
// its process-start value, errors collected instead of printed.
struct TestWorld {
  Assets assets;
  World w;
  std::vector<std::string> errors;
  int frame = 0;
  explicit TestWorld(std::vector<std::filesystem::path> roots = {std::string(NH_FIXTURES) + "/core"})
      : assets(std::move(roots)) {
    Registry::instance().restoreStatics();
    HookLog().clear();
    assets.attach(w);
    w.setFixedStep(true);
    w.errorSink = [this](const std::string& line) { errors.push_back(line); };
  }
  ~TestWorld() { Registry::instance().restoreStatics(); }
  void step(int n = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      HookLog().push_back(fmt::format("#{}", ++frame));
      w.step(dt);
    }
  }
};

// Logs every hook; can add a probe to its own entity on its first frame or
// first update, and destroy an entity during its update.
class CoreProbe : public Behaviour {
 public:
  CoreProbe() : label(NextLabel()) {}
  std::string label;
  int count = 0;
  std::string spawnOnStart, spawnOnUpdate;  // labels of probes to add
  EntityRef destroyOnUpdate;
  std::string loadOnUpdate;  // scene requested during every update
  bool victimSeenAfterDestroy = false;
  std::vector<uint64_t> pingFrames;

  static std::string& NextLabel() {
    static std::string l = "P";
    return l;
  }
  static CoreProbe* AddTo(Entity* e, const std::string& label) {
    NextLabel() = label;
    CoreProbe* p = e->add<CoreProbe>();
    NextLabel() = "P";
    return p;
  }
  static void describe(Describe<CoreProbe>& d) {
    d.field("label", &CoreProbe::label).field("count", &CoreProbe::count).method("Ping", &CoreProbe::ping);
  }
  void onCreate() override { log("create"); }
  void onEnable() override { log("enable"); }
  void onDisable() override { log("disable"); }
  void onDestroy() override { log("destroy"); }
  void onStart() override {
    log("start");
    if (!spawnOnStart.empty()) AddTo(&entity(), std::exchange(spawnOnStart, {}));
  }
  void onUpdate() override {
    log("update");
    if (!spawnOnUpdate.empty()) AddTo(&entity(), std::exchange(spawnOnUpdate, {}));
    if (!loadOnUpdate.empty()) world().loadScene(loadOnUpdate);
    if (Entity* v = destroyOnUpdate.get()) {
      world().destroy(v);
      victimSeenAfterDestroy = destroyOnUpdate.get() == v;
      destroyOnUpdate = {};
    }
  }
  void onSceneLoaded(const std::string& scene) override { log("sceneLoaded:" + scene); }
  void ping() {
    log("ping");
    pingFrames.push_back(world().time().frame);
  }

 private:
  void log(const std::string& hook) { HookLog().push_back(label + ":" + hook); }
};

inline std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

}  // namespace nh::coretest
