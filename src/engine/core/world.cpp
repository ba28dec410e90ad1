/*
 * Keeps a tree of entities in numbered slots, finds them by handle, name or tag, and drives their
 * behaviours and the engine systems through a fixed sequence of phases each frame. Handles carry a
 * slot and a generation, so one to a destroyed entity stops resolving even after its slot is
 * reused. Destroys and scene changes asked for during a frame are queued, and endOfFrame carries
 * them out once the hooks of the other phases are done. Destroyed entities wait in a graveyard
 * until sweepDestroyed has dropped the raw pointers to their behaviours. A scene load builds the
 * new roots before removing the old ones, so a failed build leaves the current scene in place.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"

namespace nh {

World::World() {
  slots_.reserve(1024);
  slots_.emplace_back();  // slot 0 is never used, so a zero handle never resolves
}

World::~World() {
  // Tear down without hooks: the process or the test is done with this world.
  systemOrder_.clear();
  // The lists of raw pointers go before the systems they point at.
  created_.clear();
  systems_.clear();
  for (auto& s : slots_) s.e.reset();
  Registry::instance().forgetWorld(*this);
}

Entity* World::resolve(EntityRef r) const {
  if (r.world() != this || r.index() >= slots_.size()) return nullptr;
  // If slot 5 held generation 1 when the handle was made and its entity has since been destroyed,
  // the slot is at generation 2 and the handle gives null, whoever lives there now.
  const Slot& s = slots_[r.index()];
  return (s.gen == r.generation() && s.e && s.e->alive_) ? s.e.get() : nullptr;
}

Entity* World::create(const std::string& name, Entity* parent) {
  uint32_t idx;
  if (!freeSlots_.empty()) { idx = freeSlots_.back(); freeSlots_.pop_back(); }
  else { idx = uint32_t(slots_.size()); slots_.emplace_back(); }
  // Taken only after the slot list has grown, since growing it may move the slots. Entities sit
  // behind unique_ptr, so their own addresses do not change when that happens.
  Slot& s = slots_[idx];
  s.e = std::make_unique<Entity>(*this, name);
  Entity* e = s.e.get();
  e->slot_ = idx;
  e->gen_ = s.gen;
  e->id_ = ++nextId_;
  e->alive_ = true;
  e->hooksReady_ = true;
  e->parent_ = parent;
  if (parent) parent->children_.push_back(e);
  else roots_.push_back(e);
  // One counter serves the whole world, so keys compare correctly among roots as well as among the
  // children of one parent.
  e->siblingKey_ = ++siblingSeq_;
  e->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  ++liveCount_;
  // Needs the name and tag already set, as they are the index keys.
  indexAdd(*e);
  return e;
}

Entity* World::createDeferred(const std::string& name, Entity* parent) {
  Entity* e = create(name, parent);
  // Cleared before the caller can add components, so their creation hooks wait for activateBuilt.
  e->hooksReady_ = false;
  return e;
}

void World::activateBuilt(Entity* root) {
  if (root && root->alive_) root->runCreateHooks();
}

void World::discardBuilt(Entity* root) {
  if (root && root->alive_) destroyNow(root);
}

Entity* World::instantiate(const TemplateRef& t, Vec3 position, float rotation, Entity* parent) {
  if (!loader_) { reportError("instantiate " + t.path + ": no assets loaded"); return nullptr; }
  return loader_->instantiate(*this, t, &position, &rotation, parent);
}

Entity* World::instantiate(const TemplateRef& t, Entity* parent) {
  if (!loader_) { reportError("instantiate " + t.path + ": no assets loaded"); return nullptr; }
  // Null position and rotation tell the loader that the caller gave neither.
  return loader_->instantiate(*this, t, nullptr, nullptr, parent);
}

void World::destroy(Entity* e, float delay) {
  if (!e || !e->alive_) return;
  if (delay <= 0) {
    // The flag keeps an entity from being queued twice. It stays alive and resolvable until
    // endOfFrame empties the queue.
    if (!e->destroyPending_) {
      e->destroyPending_ = true;
      e->destroyFrame_ = time_.frame;
      destroyQueue_.push_back(e);
    }
    return;
  }
  // Measured in scaled game time, and the earliest request wins: at time 2, a delay of 1 brings a
  // destroy due at 5 forward to 3, while a delay of 10 changes nothing.
  double due = time_.time + delay;
  for (auto& td : timedDestroys_)
    if (td.e == EntityRef(e)) { td.due = std::min(td.due, due); return; }
  timedDestroys_.push_back({EntityRef(e), due});
}

// ---- finding ----

// Hierarchy order: roots in creation order, then depth-first. Siblings only ever
// join at the end, so their attach keys give their order.
bool World::hierarchyBefore(const Entity* a, const Entity* b) {
  // An entity is not before itself; std::sort needs this strict ordering.
  if (a == b) return false;
  auto depth = [](const Entity* e) {
    int d = 0;
    for (; e->parent_; e = e->parent_) ++d;
    return d;
  };
  int da = depth(a), db = depth(b);
  const Entity *x = a, *y = b;
  // Lift the deeper one until both are at the same depth: with a at depth 3 and b at depth 1, x
  // climbs two parents and y stays. At most one of the two loops runs.
  for (; da > db; --da) x = x->parent_;
  for (; db > da; --db) y = y->parent_;
  if (x == y) return x == a;  // one is an ancestor of the other: the ancestor comes first
  // Climb together until both hang under the same parent, or are both roots with a null parent.
  // Only then do their sibling keys say which branch comes first.
  while (x->parent_ != y->parent_) {
    x = x->parent_;
    y = y->parent_;
  }
  return x->siblingKey_ < y->siblingKey_;
}

Entity* World::firstActive(const std::vector<Entity*>* list) const {
  if (!list) return nullptr;
  Entity* best = nullptr;
  // A full scan, because indexRemove fills gaps with the last element and so the index lists are
  // in no useful order.
  for (Entity* e : *list)
    if (e->activeInHierarchy() && (!best || hierarchyBefore(e, best))) best = e;
  return best;
}

Entity* World::find(const std::string& name) const {
  auto it = byName_.find(name);
  return firstActive(it == byName_.end() ? nullptr : &it->second);
}

Entity* World::findWithTag(const std::string& tag) const {
  auto it = byTag_.find(tag);
  return firstActive(it == byTag_.end() ? nullptr : &it->second);
}

std::vector<Entity*> World::findAllWithTag(const std::string& tag) const {
  std::vector<Entity*> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (Entity* e : it->second)
    if (e->activeInHierarchy()) out.push_back(e);
  if (out.size() > 1) {
    // Comparing by climbing parents is cheap for few matches. With 1000 live entities, 50 matches
    // (800 < 1000) are sorted that way, while 100 (1600) take the numbering pass.
    if (out.size() * 16 < liveCount_) {
      std::sort(out.begin(), out.end(), hierarchyBefore);
    } else {
      // Most of the world: one traversal numbers everything, by slot.
      std::vector<uint32_t> order(slots_.size());
      uint32_t n = 0;
      forEach([&](Entity& e) { order[e.slot_] = n++; });
      std::sort(out.begin(), out.end(), [&](Entity* a, Entity* b) { return order[a->slot_] < order[b->slot_]; });
    }
  }
  return out;
}

void World::forEach(const std::function<void(Entity&)>& fn) const {
  // Roots and children are pushed in reverse so that the first one is popped first.
  std::vector<Entity*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Entity* e = stack.back();
    stack.pop_back();
    fn(*e);
    // Children are read after fn has run, so any it adds under this entity are visited too; roots
    // it adds are not, as they were copied at the start.
    for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) stack.push_back(*it);
  }
}

void World::indexAdd(Entity& e) {
  byName_[e.name_].push_back(&e);
  byTag_[e.tag_].push_back(&e);
}

void World::indexRemove(Entity& e) {
  // Must run while the name and tag are still the ones the entity was indexed under, or its
  // pointer stays in the old list. Order is given up for a cheap removal, and empty lists are
  // erased so old names do not pile up.
  auto drop = [&](std::unordered_map<std::string, std::vector<Entity*>>& m, const std::string& k) {
    auto it = m.find(k);
    if (it == m.end()) return;
    auto& v = it->second;
    auto p = std::find(v.begin(), v.end(), &e);
    if (p != v.end()) { *p = v.back(); v.pop_back(); }
    if (v.empty()) m.erase(it);
  };
  drop(byName_, e.name_);
  drop(byTag_, e.tag_);
}

// ---- components ----

void World::registerComponent(Component& c) {
  if (c.isBehaviour()) {
    auto& b = static_cast<Behaviour&>(c);
    behaviours_.push_back(&b);
    b.pendingStart_ = true;
    pendingStart_.push_back(&b);
  }
}

void World::componentLive(Component& c, bool live) {
  if (!c.created_ || c.destroyed_) return;
  // The flag changes before the hook runs, so a repeated call from inside the hook does nothing,
  // and enable and disable calls alternate.
  if (live && !c.live_) { c.live_ = true; c.onEnable(); }
  else if (!live && c.live_) { c.live_ = false; c.onDisable(); }
}

// ---- the frame ----

void World::step(float realDt) {
  // Outside fixed-step mode a long stall is cut to a third of a second: a 2 s gap advances the
  // game by about 0.333 s.
  float unscaled = fixedStep_ ? realDt : std::min(realDt, 1.0f / 3.0f);
  if (!(unscaled >= 0 && unscaled < INFINITY)) unscaled = 0;  // no step, rather than one that is not a number
  time_.unscaledDeltaTime = unscaled;
  time_.deltaTime = unscaled * time_.timeScale;
  static constexpr float kSmoothing = 0.1f;
  // The first frame seeds the average; later ones move it a tenth of the way, so 0.016 followed by
  // a 0.026 frame gives 0.017. The time scale is applied afterwards, so a change of scale shows at
  // once.
  float avg = (fixedStep_ || time_.frame == 0) ? unscaled
                                                : smoothAvg_ + (unscaled - smoothAvg_) * kSmoothing;
  smoothAvg_ = avg;
  time_.smoothDeltaTime = avg * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaled;
  ++time_.frame;

  auto systems = sortedSystems();
  for (auto* s : systems) s->inputPhase(*this);
  for (auto* s : systems) s->adPhase(*this);
  startPhase();
  for (auto* s : systems) s->physicsPhase(*this);
  updatePhase();
  timersPhase();
  // Sorted afresh because start, update or timer hooks may have made a system; it joins the frame
  // from here.
  for (auto* s : sortedSystems()) s->fadePhase(*this);
  guiPhase();
  endOfFrame();
}

std::vector<EngineSystem*> World::sortedSystems() const {
  // The sorted cache is rebuilt when the number of systems differs. The list is returned by value,
  // so a system made during a phase cannot upset the loop that is running.
  if (systemOrder_.size() != created_.size()) {
    systemOrder_ = created_;
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
  }
  return systemOrder_;
}

void World::startPhase() {
  // Index loop: a first-frame hook may create behaviours, which start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i];
    if (!b || b->destroyed_ || b->started_) continue;
    // Not ready yet: it stays in the list and is tried again next frame.
    if (!b->enabled_ || !b->entity_->activeInHierarchy_ || !b->created_) continue;
    // Set before the hook, so onStart runs once even if the hook leads back here.
    b->started_ = true;
    b->pendingStart_ = false;
    b->onStart();
  }
  std::erase_if(pendingStart_, [](Behaviour* b) { return !b || b->destroyed_ || b->started_; });
}

void World::updatePhase() {
  inUpdate_ = true;
  const size_t n = behaviours_.size();  // ones created during the phase wait a frame
  // Indexed rather than iterated, since a hook that creates a behaviour may reallocate the list.
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // live_: created, switched on and active in the hierarchy, kept by every switch
    if (b->started_ && b->live_) b->onUpdate();
  }
  inUpdate_ = false;
}

void World::timersPhase() {
  const double now = time_.time;
  if (!timedDestroys_.empty()) {
    std::vector<TimedDestroy> due;
    // Due entries are moved to a separate list first, so nothing changes timedDestroys_ while it
    // is being filtered.
    std::erase_if(timedDestroys_, [&](const TimedDestroy& td) {
      if (!td.e) return true;
      if (td.due <= now) { due.push_back(td); return true; }
      return false;
    });
    for (auto& td : due) destroy(td.e.get());
  }
  if (!invocations_.empty()) {
    // Due calls in due order; calls scheduled by them wait for their own time.
    std::vector<Invocation> due;
    std::erase_if(invocations_, [&](const Invocation& iv) {
      if (!iv.target) return true;
      if (iv.due <= now) { due.push_back(iv); return true; }
      return false;
    });
    std::sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
      // Calls due at the same moment run in the order they were scheduled.
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& iv : due) {
      Behaviour* b = iv.target.get();
      // Looked up again here, as an earlier call in this batch may have removed the target.
      if (!b) continue;
      const MethodInfo* m = b->typeInfo() ? b->typeInfo()->method(iv.method) : nullptr;
      if (m) m->call(*b);
      else reportError("delayed call: " + (b->typeInfo() ? b->typeInfo()->name : std::string("?")) + " has no method " + iv.method);
    }
  }
}

void World::guiPhase() {
  gui_.begin();
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->drawsGui_ && b->started_ && b->live_) b->onGui(gui_);
  }
  for (auto* s : sortedSystems()) s->guiPhase(*this);
}

void World::endOfFrame() {
  // Destroy hooks may queue further destroys; run until none are left.
  while (!destroyQueue_.empty()) {
    // The batch is moved out because hooks push into destroyQueue_. An entity queued along with
    // its parent is already dead when its turn comes, and destroyNow returns at once; the
    // graveyard keeps its memory readable until the sweep.
    auto q = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (Entity* e : q) destroyNow(e);
  }
  if (!pendingScene_.empty()) {
    // Cleared before loading, so a scene requested by a hook during the load is kept for the next
    // frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    doSceneLoad(name);
  }
  sweepDestroyed();
}

void World::sweepDestroyed() {
  if (behavioursDirty_) {
    // Reads destroyed_ through the pointers, so it must come before graveyard_.clear() frees the
    // behaviours.
    std::erase_if(behaviours_, [](Behaviour* b) { return b->destroyed_; });
    std::erase_if(pendingStart_, [](Behaviour* b) { return b->destroyed_; });
    behavioursDirty_ = false;
  }
  graveyard_.clear();
}

void World::destroyNow(Entity* top) {
  if (!top->alive_) return;
  // The whole subtree, parents before children, is gathered up front so that each step below
  // finishes for all of it before the next begins.
  std::vector<Entity*> all;
  std::vector<Entity*> stack{top};
  while (!stack.empty()) {
    Entity* e = stack.back();
    stack.pop_back();
    all.push_back(e);
    for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) stack.push_back(*it);
  }
  // Every component is disabled before the first onDestroy, and handles to the subtree still
  // resolve in both hooks because alive_ is cleared last. The index loops allow a hook to add
  // components.
  for (Entity* e : all)
    for (size_t i = 0; i < e->components_.size(); ++i) componentLive(*e->components_[i], false);
  for (Entity* e : all)
    for (size_t i = 0; i < e->components_.size(); ++i) {
      Component* c = e->components_[i].get();
      // Components whose creation hooks never ran, as in a dropped scene build, get no destroy
      // hook either.
      if (c->created_ && !c->destroyed_) c->onDestroy();
    }
  for (auto* s : sortedSystems())
    for (Entity* e : all) s->entityDestroyed(*this, *e);
  // Detach the top from the tree; the rest goes with it.
  if (top->parent_) {
    auto& sib = top->parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), top));
  } else {
    roots_.erase(std::find(roots_.begin(), roots_.end(), top));
  }
  for (Entity* e : all) {
    for (auto& c : e->components_) c->destroyed_ = true;
    indexRemove(*e);
    e->alive_ = false;
    Slot& s = slots_[e->slot_];
    // The new generation cuts off old handles. On wrapping round it skips 0.
    if (++s.gen == 0) s.gen = 1;
    graveyard_.push_back(std::move(s.e));
    freeSlots_.push_back(e->slot_);
    --liveCount_;
  }
  behavioursDirty_ = true;
}

// ---- scenes ----

void World::loadScene(const std::string& name) {
  // The files do not change while the game runs: asking again would only repeat the error.
  if (pendingScene_ == name || failedLoads_.count(name)) return;
  // A later request in the same frame replaces this one, so only the last name is loaded.
  pendingScene_ = name;
}

bool World::loadSceneNow(const std::string& name) {
  size_t before = errors_.size();
  doSceneLoad(name);
  sweepDestroyed();
  // Any error reported during the load counts, including one from a hook after the new scene is in
  // place, so false does not always mean the old scene remained.
  return errors_.size() == before && sceneName_ == name;
}

void World::doSceneLoad(const std::string& name) {
  if (!loader_) { reportError("scene " + name + ": no assets loaded"); failedLoads_.insert(name); return; }
  std::string why;
  if (!loader_->sceneExists(name, &why)) {  // the current scene stays
    reportError(why);
    failedLoads_.insert(name);
    return;
  }
  // Build the new scene first, hooks held back and the old scene out of sight of
  // its references: a broken scene is dropped whole and the current one stays.
  auto roots = roots_;
  // Only persistent roots stay visible to the build; the full list is put back right after it,
  // with the new roots at the end.
  std::erase_if(roots_, [](Entity* r) { return !r->persistent_; });
  std::vector<std::string> errors;
  std::vector<Entity*> made = loader_->buildSceneRoots(*this, name, errors);
  roots_ = roots;
  roots_.insert(roots_.end(), made.begin(), made.end());
  if (!errors.empty()) {
    for (auto& e : errors) reportError(e);
    for (Entity* r : made)
      if (r->alive_) destroyNow(r);
    failedLoads_.insert(name);
    return;
  }
  for (auto* s : sortedSystems()) s->beforeSceneLoad(*this);
  for (Entity* r : roots)
    if (!r->persistent_ && r->alive_) destroyNow(r);
  timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                      [](const TimedDestroy& td) { return !td.e; }),
                       timedDestroys_.end());
  // These are raw pointers, and the coming sweep frees the dead entities, so they must leave the
  // queue now.
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                     [](Entity* e) { return !e->alive_; }),
                      destroyQueue_.end());
  sceneName_ = name;
  failedLoads_.erase(name);
  ++sceneLoads_;
  // Creation hooks run only once the old scene is gone and sceneName_ is the new one, so they see
  // the world as it will be.
  for (Entity* r : made)
    if (r->alive_) activateBuilt(r);
  for (auto* s : sortedSystems()) s->afterSceneLoad(*this);
  // Behaviours made by the handlers themselves are not told of this load.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (!b->destroyed_ && b->isActiveAndEnabled()) b->onSceneLoaded(name);
  }
  // By id: a handler may subscribe or leave, and one taken now waits for the next load.
  std::erase_if(sceneSubs_, [](const SceneSub& s) { return !s.owner; });
  std::vector<uint64_t> ids;
  ids.reserve(sceneSubs_.size());
  for (auto& s : sceneSubs_) ids.push_back(s.id);
  for (uint64_t id : ids) {
    auto it = std::find_if(sceneSubs_.begin(), sceneSubs_.end(), [id](const SceneSub& s) { return s.id == id; });
    if (it == sceneSubs_.end()) continue;
    Behaviour* b = it->owner.get();
    if (!b || !b->isActiveAndEnabled()) continue;
    SceneLoadedFn fn = it->fn;  // the handler may end its own subscription
    fn(name, LoadMode::Single);
  }
}

uint64_t World::subscribeSceneLoaded(Behaviour& owner, SceneLoadedFn fn) {
  // Ids only go up, so the id of an ended subscription does not match a later one.
  sceneSubs_.push_back({++sceneSubSeq_, Ref<Behaviour>(&owner), std::move(fn)});
  return sceneSubSeq_;
}

void World::unsubscribeSceneLoaded(uint64_t id) {
  std::erase_if(sceneSubs_, [id](const SceneSub& s) { return s.id == id; });
}

std::vector<std::string> World::takeErrors() { return std::exchange(errors_, {}); }

void World::reportError(const std::string& line) {
  errors_.push_back(line);
  if (errorSink) errorSink(line);
  else std::fprintf(stderr, "error: %s\n", line.c_str());
}

void World::debugLog(const std::string& line) {
  if (logSink) logSink(line);
}

// ---- delayed calls ----

void World::invoke(Behaviour& b, const std::string& method, float delay) {
  // A negative delay counts as 0. The delay follows scaled time: at a time scale of 0.5, a delay
  // of 1 takes two real seconds. A call scheduled from a delayed call runs in a later frame at the
  // earliest, as this frame's batch is already taken.
  invocations_.push_back({Ref<Behaviour>(&b), method, time_.time + std::max(0.f, delay), ++invokeSeq_});
}

void World::cancelInvoke(Behaviour& b, const std::string& method) {
  std::erase_if(invocations_, [&](const Invocation& iv) {
    // An empty method name matches all of the behaviour's pending calls, here and in isInvoking.
    return iv.target.get() == &b && (method.empty() || iv.method == method);
  });
}

bool World::isInvoking(const Behaviour& b, const std::string& method) const {
  for (auto& iv : invocations_)
    if (iv.target.get() == &b && (method.empty() || iv.method == method)) return true;
  return false;
}

// ---- misc ----

void World::notifyAppPause(bool paused) {
  // The count is fixed first, so behaviours created by a handler are not notified of this change.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (!b->destroyed_ && b->isActiveAndEnabled()) b->onAppPause(paused);
  }
}

}  // namespace nh
