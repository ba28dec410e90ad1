#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/gui.h"
#include "engine/core/random.h"
#include "engine/core/system.h"

namespace nh {

class Assets;
class SceneLoader;
class SettingsStore;

struct Time {
  float deltaTime = 0;          // frame time, scaled
  float unscaledDeltaTime = 0;
  float smoothDeltaTime = 0;    // scaled exponential average
  float timeScale = 1;
  double time = 0;              // game time, scaled
  double unscaledTime = 0;
  uint64_t frame = 0;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- the frame ----
  // realDt: seconds since the previous frame (the front end measures it; headless passes its step).
  // The frame's input record is applied by a system of the lowest order in step 1.
  void step(float realDt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  float deltaTime() const { return time_.deltaTime; }
  float unscaledDeltaTime() const { return time_.unscaledDeltaTime; }
  float smoothDeltaTime() const { return time_.smoothDeltaTime; }
  float timeScale() const { return time_.timeScale; }
  // 0..kMaxTimeScale; what is not a number stops time.
  void setTimeScale(float s) { time_.timeScale = !(s > 0) ? 0 : s > kMaxTimeScale ? kMaxTimeScale : s; }
  static constexpr float kMaxTimeScale = 100;
  // Headless runs step by a fixed amount; then the smoothed time equals it.
  void setFixedStep(bool fixed) { fixedStep_ = fixed; }

  // ---- entities ----
  Entity* create(const std::string& name, Entity* parent = nullptr);
  // For loaders: builds without hooks; activateBuilt runs them once the tree is complete.
  Entity* createDeferred(const std::string& name, Entity* parent);
  void activateBuilt(Entity* root);
  // For loaders: removes a tree built with hooks held back that will not be used.
  void discardBuilt(Entity* root);
  // Builds a template's tree; creation and on-enable hooks have run when it returns.
  Entity* instantiate(const TemplateRef& t, Vec3 position, float rotation, Entity* parent);
  Entity* instantiate(const TemplateRef& t, Entity* parent = nullptr);
  void destroy(Entity* e, float delay = 0);
  Entity* resolve(EntityRef r) const;
  Entity* find(const std::string& name) const;
  Entity* findWithTag(const std::string& tag) const;
  std::vector<Entity*> findAllWithTag(const std::string& tag) const;
  // Every entity in hierarchy order (roots in creation order, then depth-first).
  void forEach(const std::function<void(Entity&)>& fn) const;
  const std::vector<Entity*>& roots() const { return roots_; }
  size_t entityCount() const { return liveCount_; }
  template <class T> std::vector<T*> findAllOfType(bool includeInactive = false) const;

  // ---- scenes ----
  // Loads at the end of this frame; repeated requests for the pending scene count once.
  // A scene that failed to load has said why once: later requests for it are dropped.
  void loadScene(const std::string& name);
  // Loads now (start-up and tests); false with errors when the scene is missing or broken.
  bool loadSceneNow(const std::string& name);
  // Whether a load of this scene was tried and failed (the current scene stayed).
  bool sceneLoadFailed(const std::string& name) const { return failedLoads_.count(name) > 0; }
  const std::string& sceneName() const { return sceneName_; }
  const std::string& pendingScene() const { return pendingScene_; }
  int sceneLoadCount() const { return sceneLoads_; }
  // The scene-loaded notification as a subscription: a behaviour takes it on enable
  // and leaves it on disable. Delivered after the new scene's creation hooks, in
  // subscription order, while its owner lives and is switched on.
  enum class LoadMode { Single };
  using SceneLoadedFn = std::function<void(const std::string& scene, LoadMode mode)>;
  uint64_t subscribeSceneLoaded(Behaviour& owner, SceneLoadedFn fn);
  void unsubscribeSceneLoaded(uint64_t id);
  size_t sceneLoadedSubscribers() const { return sceneSubs_.size(); }
  // The asset store engine systems read their files from (layers, sound lengths),
  // and where scenes and templates come from; without a loader, loads are errors.
  // Assets::attach hands over both: the store is the loader.
  Assets* assets() const { return assets_; }
  void setAssets(Assets* store, SceneLoader* loader) {
    assets_ = store;
    loader_ = loader;
  }
  // The persistent settings the behaviours read and write; null when there are none.
  SettingsStore* settings() const { return settings_; }
  void setSettings(SettingsStore* s) { settings_ = s; }
  // Errors from loads and instantiations since the last call.
  std::vector<std::string> takeErrors();
  void reportError(const std::string& line);
  std::function<void(const std::string&)> errorSink;  // default: stderr
  // The debug log: lines for whoever watches, not errors; dropped while nobody does.
  void debugLog(const std::string& line);
  std::function<void(const std::string&)> logSink;

  // ---- delayed calls ----
  void invoke(Behaviour& b, const std::string& method, float delay);
  void cancelInvoke(Behaviour& b, const std::string& method);
  bool isInvoking(const Behaviour& b, const std::string& method) const;

  // ---- random, quit, screen ----
  // The world's own generator until a session hands it the session's.
  Random& random() { return *random_; }
  void setRandom(Random* r) { random_ = r ? r : &ownRandom_; }
  void seed(uint32_t s) { random_->seed(s); }
  int randomRange(int minInclusive, int maxExclusive) { return random_->range(minInclusive, maxExclusive); }
  float randomRange(float minInclusive, float maxInclusive) { return random_->range(minInclusive, maxInclusive); }
  void quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }
  // Whether the front end can end the program at all (a page cannot close itself).
  void setCanQuit(bool can) { canQuit_ = can; }
  bool canQuit() const { return canQuit_; }
  // Logical view in pixels (16:9); the camera's half-height in world units.
  float screenWidth() const { return screenW_; }
  float screenHeight() const { return screenH_; }
  void setScreenSize(float w, float h) { screenW_ = w; screenH_ = h; }
  float cameraHalfHeight() const { return 5.0f; }
  float cameraHalfWidth() const { return 5.0f * screenW_ / screenH_; }
  // The window's width over its height (16:9 until a front end says otherwise); on a
  // wider window overlay canvases widen with it while the view stays 16:9.
  float windowAspect() const { return windowAspect_; }
  void setWindowAspect(float a) { windowAspect_ = a > 0 && a < 100 ? a : 16.f / 9.f; }
  // Focus lost / app backgrounded; delivered to every live behaviour.
  void notifyAppPause(bool paused);

  // ---- systems ----
  template <class T> T& system();
  template <class T> T* systemIfAny() const;
  Gui& gui() { return gui_; }

  // Internal: component lifecycle bookkeeping.
  void registerComponent(Component& c);
  void componentLive(Component& c, bool live);
  uint64_t nextSerial() { return ++serial_; }

 private:
  friend class Entity;
  struct Slot { std::unique_ptr<Entity> e; uint32_t gen = 1; };
  struct Invocation { Ref<Behaviour> target; std::string method; double due; uint64_t seq; };
  struct TimedDestroy { EntityRef e; double due; };
  struct SceneSub { uint64_t id; Ref<Behaviour> owner; SceneLoadedFn fn; };

  void startPhase();
  void updatePhase();
  void timersPhase();
  void guiPhase();
  void endOfFrame();
  // Drops destroyed behaviours from the frame lists and frees destroyed entities.
  void sweepDestroyed();
  void destroyNow(Entity* e);
  void doSceneLoad(const std::string& name);
  void indexAdd(Entity& e);
  void indexRemove(Entity& e);
  Entity* firstActive(const std::vector<Entity*>* list) const;
  static bool hierarchyBefore(const Entity* a, const Entity* b);
  std::vector<EngineSystem*> sortedSystems() const;

  Time time_;
  float smoothAvg_ = 0;
  bool fixedStep_ = false;
  std::vector<std::unique_ptr<Entity>> graveyard_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Entity*> roots_;
  size_t liveCount_ = 0;
  uint32_t nextId_ = 0;
  uint64_t siblingSeq_ = 0;
  uint64_t serial_ = 0;
  std::unordered_map<std::string, std::vector<Entity*>> byName_, byTag_;

  std::vector<Behaviour*> behaviours_;   // creation order; nulls compacted at end of frame
  std::vector<Behaviour*> pendingStart_;
  bool behavioursDirty_ = false;
  bool inUpdate_ = false;

  std::vector<Entity*> destroyQueue_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Invocation> invocations_;
  uint64_t invokeSeq_ = 0;

  std::string sceneName_, pendingScene_;
  std::unordered_set<std::string> failedLoads_;
  int sceneLoads_ = 0;
  std::vector<SceneSub> sceneSubs_;
  uint64_t sceneSubSeq_ = 0;
  SceneLoader* loader_ = nullptr;
  Assets* assets_ = nullptr;
  SettingsStore* settings_ = nullptr;
  std::vector<std::string> errors_;

  Random ownRandom_;
  Random* random_ = &ownRandom_;
  bool quit_ = false, canQuit_ = true;
  float screenW_ = 1280, screenH_ = 720;
  float windowAspect_ = 16.f / 9.f;
  Gui gui_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> created_;  // creation order: breaks ties of equal order
  mutable std::vector<EngineSystem*> systemOrder_;
};

template <class T>
T& World::system() {
  auto& s = systems_[std::type_index(typeid(T))];
  if (!s) {
    // Filed once made: its constructor may make the systems it needs first (the map's
    // nodes stay put, so s is still this one's).
    auto made = std::make_unique<T>(*this);
    T& t = *made;
    s = std::move(made);
    created_.push_back(&t);
    systemOrder_.clear();
    return t;
  }
  return static_cast<T&>(*s);
}
template <class T>
T* World::systemIfAny() const {
  auto it = systems_.find(std::type_index(typeid(T)));
  return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
}
template <class T>
std::vector<T*> World::findAllOfType(bool includeInactive) const {
  std::vector<T*> out;
  forEach([&](Entity& e) {
    if (!includeInactive && !e.activeInHierarchy()) return;
    for (auto& c : e.components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed() && (includeInactive || c->enabled())) out.push_back(t);
  });
  return out;
}

}  // namespace nh
