#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <box2d/b2_dynamic_tree.h>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/math/portable_math.h"
#include "engine/physics/collider.h"

namespace nh {

namespace {

// The dynamic tree pads every box by a fixed margin in its own units; this scale
// makes that margin a tenth of a canvas unit sized collider, not several of them.
constexpr float kTreeUnitsPerWorld = 10.f;

// Colliders, their entities and polygon points are scattered over the heap; in
// big scenes waiting for them is most of the phase, so they are asked for a few
// colliders ahead.
#if defined(__GNUC__) || defined(__clang__)
#define NH_PREFETCH(p) __builtin_prefetch(p)
#else
#define NH_PREFETCH(p) ((void)0)
#endif
constexpr uint32_t kAhead = 16;

uint64_t PairKey(uint32_t lo, uint32_t hi) { return uint64_t(lo) << 32 | hi; }

// sin and cos of an angle in degrees, to float precision, several times faster
// than the library's: every collider that turns needs one pair per phase.
// Quarter turns come out exact.
void SinCosDeg(float deg, float& s, float& c) {
  const float t = deg * (1.0f / 90.0f);
  if (!(std::fabs(t) < 1e9f)) {  // beyond any sensible angle (or not a number)
    SinCos(deg * kDeg2Rad, s, c);
    return;
  }
  // Rounded by hand: the library's rounding is a call on plain x86-64.
  const long long qi = static_cast<long long>(t + std::copysign(0.5f, t));
  const float q = static_cast<float>(qi);
  const float x = (deg - q * 90.0f) * kDeg2Rad;  // within +-pi/4
  // Taylor series to x^9 and x^8, summed in pairs (y, y^2, y^4) so the
  // multiplications do not wait on each other one by one.
  const float y = x * x, y2 = y * y, y4 = y2 * y2;
  const float sx = x * ((1 - y * (1.0f / 6)) + y2 * ((1.0f / 120) - y * (1.0f / 5040)) + y4 * (1.0f / 362880));
  const float cx = (1 - y * 0.5f) + y2 * ((1.0f / 24) - y * (1.0f / 720)) + y4 * (1.0f / 40320);
  switch (qi & 3) {
    case 0: s = sx; c = cx; break;
    case 1: s = cx; c = -sx; break;
    case 2: s = -sx; c = -cx; break;
    default: s = -cx; c = sx; break;
  }
}

// Same as Entity::localMatrix, with the faster sine and none of it for
// unrotated entities (most of a scene's parents).
Affine LocalOf(const Entity& e) {
  const Vec3 p = e.localPosition(), s = e.localScale();
  const float r = e.localRotation();
  Affine m;
  if (r == 0.f) {
    m.a = s.x; m.b = 0; m.c = 0; m.d = s.y;
  } else {
    float sn, cs;
    SinCosDeg(r, sn, cs);
    m.a = cs * s.x; m.b = sn * s.x; m.c = -sn * s.y; m.d = cs * s.y;
  }
  m.tx = p.x; m.ty = p.y; m.tz = p.z;
  return m;
}

// Hash of everything the local shape depends on: cheaper to recompute each
// phase than to keep and compare a copy of the fields (points live on the heap).
uint64_t ShapeKey(const Collider& c) {
  uint64_t h = 0, i = 0;
  auto add = [&](uint64_t v) {
    // Independent multiplies, one per position, so a changed or moved word shows.
    h += (v ^ (0x9E3779B97F4A7C15ull * ++i)) * 0xFF51AFD7ED558CCDull;
    h = (h << 23) | (h >> 41);
  };
  auto bits = [](float x, float y) {
    uint32_t a, b;
    std::memcpy(&a, &x, 4);
    std::memcpy(&b, &y, 4);
    return uint64_t(a) << 32 | b;
  };
  // The shape by kind; names that are none of them read alike (they stay an error).
  const std::string& n = c.shape;
  auto is = [&n](const char* name, size_t len) { return n.size() == len && std::memcmp(n.data(), name, len) == 0; };
  add(is("box", 3) ? 1 : is("circle", 6) ? 2 : is("polygon", 7) ? 3 : 4);
  add(bits(c.size.x, c.size.y));
  add(bits(c.offset.x, c.offset.y));
  add(bits(c.radius, 0));
  add(c.points.size());
  for (const Vec3& q : c.points) add(bits(q.x, q.y));
  return h;
}

bool HasBody(const Entity& e) {
  static const TypeInfo* const body = &TypeOf<Body>();
  for (const auto& c : e.components()) {
    if (c->isDestroyed()) continue;
    if (c->typeInfo() == body || (!c->typeInfo() && dynamic_cast<const Body*>(c.get()))) return true;
  }
  return false;
}

// Destroyed, or (itself or an ancestor) queued for destruction before this frame
// began. One queued during the frame stays until its end, so it still gets the
// contacts that begin in this frame.
bool Gone(const Entity& e, uint64_t frame) {
  for (const Entity* x = &e; x; x = x->parent())
    if (!x->alive() || (x->isDestroyPending() && x->destroyFrame() < frame)) return true;
  return false;
}

b2AABB TreeBox(const b2AABB& b) {
  b2AABB t;
  t.lowerBound = kTreeUnitsPerWorld * b.lowerBound;
  t.upperBound = kTreeUnitsPerWorld * b.upperBound;
  return t;
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {}

PhysicsSystem::~PhysicsSystem() {
  for (Proxy& p : proxies_)
    if (p.collider) { p.collider->proxy_ = -1; p.collider->uid_ = 0; }
}

// ---- sign-in ----

void PhysicsSystem::add(Collider& c) {
  if (c.proxy_ >= 0) return;
  uint32_t slot;
  // Slots named by this phase's pairs stay untouched until delivery is over.
  if (!delivering_ && !free_.empty()) { slot = free_.back(); free_.pop_back(); }
  else { slot = uint32_t(proxies_.size()); proxies_.emplace_back(); }
  if (trees_.size() < proxies_.size()) trees_.resize(proxies_.size(), -1);
  Proxy& p = proxies_[slot];
  p = Proxy{};
  p.collider = &c;
  p.entity = &c.entity();
  if (++nextUid_ == 0) ++nextUid_;
  p.uid = nextUid_;
  c.proxy_ = int(slot);
  c.uid_ = p.uid;
  ++live_;
}

void PhysicsSystem::remove(Collider& c) {
  if (c.proxy_ < 0) return;
  const uint32_t slot = uint32_t(c.proxy_);
  c.proxy_ = -1;
  c.uid_ = 0;
  if (slot >= proxies_.size() || proxies_[slot].collider != &c) return;
  Proxy& p = proxies_[slot];
  if (trees_[slot] >= 0 && tree_) tree_->DestroyProxy(trees_[slot]);
  trees_[slot] = -1;
  p.collider = nullptr;
  p.entity = nullptr;
  p.uid = 0;
  --live_;
  if (delivering_) {
    freeAfterDelivery_.push_back(slot);
  } else {
    removedSince_ = true;
    countsValid_ = false;
    free_.push_back(slot);
  }
}

void PhysicsSystem::purgeRemoved() const {
  if (!removedSince_) return;
  removedSince_ = false;
  countsValid_ = false;
  // A slot signed out (and perhaps taken again) no longer holds the uid its pairs name.
  std::erase_if(pairs_, [this](const Pair& q) {
    return proxies_[q.a].uid != uint32_t(q.key >> 32) || proxies_[q.b].uid != uint32_t(q.key);
  });
}

void PhysicsSystem::entityDestroyed(World&, Entity& e) {
  // Colliders sign out in their on-disable hook; this catches any that did not.
  for (const auto& comp : e.components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->proxy_ >= 0) remove(*c);
}

// ---- layers ----

const LayerMatrix& PhysicsSystem::layers() {
  if (!layersFixed_ && (!layersLoaded_ || layersFrom_ != world_.assets())) loadLayers();
  return layers_;
}

void PhysicsSystem::setLayers(const LayerMatrix& m) {
  layers_ = m;
  layersFixed_ = true;
}

void PhysicsSystem::loadLayers() {
  layersLoaded_ = true;
  layersFrom_ = world_.assets();
  layers_ = LayerMatrix{};
  Assets* assets = world_.assets();
  if (!assets) return;
  auto file = assets->file("physics.json");
  if (!file) return;
  std::string err;
  const json* doc = assets->document("physics.json", &err);
  if (!doc) { world_.reportError(err + " (every layer collides)"); return; }
  std::vector<std::string> problems;
  auto m = LayerMatrix::FromJson(*doc, &problems);
  if (!m) {
    std::string line = file->string() + ": ";
    for (size_t i = 0; i < problems.size(); ++i) line += (i ? "; " : "") + problems[i];
    world_.reportError(line + " (every layer collides)");
    return;
  }
  layers_ = *m;
}

// ---- broad phase choice ----

void PhysicsSystem::setBroadPhase(BroadPhase b) {
  if (b == broad_) return;
  if (broad_ == BroadPhase::Tree) {
    tree_.reset();
    std::fill(trees_.begin(), trees_.end(), -1);
  }
  broad_ = b;
}

// ---- the phase ----

void PhysicsSystem::refreshShape(Proxy& p) {
  const Collider& c = *p.collider;
  const uint64_t key = ShapeKey(c);
  if (p.built && key == p.shapeKey) return;
  p.built = true;
  p.shapeKey = key;
  std::string err = BuildLocalShape(c, p.local);
  // Once per change of the fields; the collider touches nothing meanwhile.
  if (!err.empty()) world_.reportError("collider on " + c.entity().path() + ": " + err);
}

Entity* PhysicsSystem::bodyRoot(Proxy& p, const Entity& self) {
  // Looking at every ancestor's components each phase costs more than the
  // placement itself in big scenes; the cache holds while nothing changed.
  const Entity* parent = self.parent();
  const Entity* grand = parent ? parent->parent() : nullptr;
  if (p.depth >= 0 && p.bodyChanges == uint32_t(Body::changes()) && parent == p.chain[0] && grand == p.chain[1] &&
      (!grand || !grand->parent()))
    return p.party;
  Entity* party = nullptr;
  int depth = 0;
  for (const Entity* e = &self; e; e = e->parent(), ++depth)
    if (!party && HasBody(*e)) party = const_cast<Entity*>(e);
  // Deeper chains are walked every phase.
  p.depth = depth <= 3 ? int8_t(depth) : int8_t(-1);
  p.chain[0] = const_cast<Entity*>(parent);
  p.chain[1] = const_cast<Entity*>(grand);
  p.bodyChanges = uint32_t(Body::changes());
  p.party = party;
  return party;
}

void PhysicsSystem::placeAll() {
  items_.clear();
  itemSlot_.clear();
  itemUid_.clear();
  placed_.resize(live_);
  const uint32_t slots = uint32_t(proxies_.size());
  for (uint32_t slot = 0; slot < slots; ++slot) {
    if (slot + kAhead < slots) {
      const Proxy& f = proxies_[slot + kAhead];
      if (f.collider) {
        NH_PREFETCH(f.collider);
        NH_PREFETCH(reinterpret_cast<const char*>(f.collider) + 64);
        NH_PREFETCH(f.entity);
        NH_PREFETCH(reinterpret_cast<const char*>(f.entity) + 64);
      }
    }
    if (slot + kAhead / 2 < slots)
      if (const Collider* f = proxies_[slot + kAhead / 2].collider; f && !f->points.empty()) NH_PREFETCH(f->points.data());
    Proxy& p = proxies_[slot];
    if (!p.collider) continue;
    refreshShape(p);
    if (p.local.kind == LocalShape::None) continue;
    const Entity& self = *p.entity;
    Affine m = LocalOf(self);
    for (const Entity* e = self.parent(); e; e = e->parent()) m = LocalOf(*e) * m;
    WorldShape& w = placed_[items_.size()];
    if (!PlaceShape(p.local, m, w)) continue;
    const Entity* party = bodyRoot(p, self);
    const int layer = self.layer();
    items_.push_back({w.box, party ? party->id() : 0u, layers_.mask(layer), 1u << layer});
    itemSlot_.push_back(slot);
    itemUid_.push_back(p.uid);
  }
}

void PhysicsSystem::treePairs() {
  if (!tree_) tree_ = std::make_unique<b2DynamicTree>();
  slotItem_.assign(proxies_.size(), -1);
  for (uint32_t k = 0; k < items_.size(); ++k) {
    const uint32_t slot = itemSlot_[k];
    slotItem_[slot] = int32_t(k);
    int32_t& id = trees_[slot];
    const b2AABB box = TreeBox(items_[k].box);
    if (id < 0) id = tree_->CreateProxy(box, reinterpret_cast<void*>(uintptr_t(slot)));
    else tree_->MoveProxy(id, box, b2Vec2_zero);
  }
  struct Query {
    const PhysicsSystem* sys;
    uint32_t k;
    bool QueryCallback(int32 id) {
      const uint32_t slot = uint32_t(reinterpret_cast<uintptr_t>(sys->tree_->GetUserData(id)));
      const int32_t j = sys->slotItem_[slot];
      // Each pair once, from its lower item.
      if (j > int32_t(k)) {
        const BroadItem& A = sys->items_[k];
        const BroadItem& B = sys->items_[uint32_t(j)];
        if (BoxesOverlap(A.box, B.box) && MayTouch(A, B))
          const_cast<PhysicsSystem*>(sys)->candidates_.push_back({k, uint32_t(j)});
      }
      return true;
    }
  } q{this, 0};
  for (uint32_t k = 0; k < items_.size(); ++k) {
    q.k = k;
    tree_->Query(&q, TreeBox(items_[k].box));
  }
}

void PhysicsSystem::physicsPhase(World&) {
  // Contacts follow game time, as movement does: while it stands still the last
  // phase's overlaps stay as they are, and what began meanwhile begins on resume.
  if (world_.timeScale() <= 0) return;
  layers();
  purgeRemoved();
  previous_.swap(pairs_);
  pairs_.clear();
  begun_.clear();
  candidates_.clear();
  countsValid_ = false;

  placeAll();
  bool complete = true;
  boxTests_ = 0;
  switch (broad_) {
    case BroadPhase::Grid:
      complete = grid_.pairs(items_, candidates_, {kMaxPairs, kMaxBoxTests});
      boxTests_ = grid_.boxTests();
      break;
    case BroadPhase::Tree: treePairs(); break;
    case BroadPhase::AllPairs: AllPairs(items_, candidates_); break;
  }
  overBudget_ = !complete || candidates_.size() > kMaxPairs;
  if (overBudget_) keepWithinBudget();
  else testCandidates();
  auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
  std::sort(pairs_.begin(), pairs_.end(), byKey);
  // Sign-in order (uids) makes the delivery order the same whatever the broad phase.
  std::set_difference(pairs_.begin(), pairs_.end(), previous_.begin(), previous_.end(), std::back_inserter(begun_),
                      byKey);
  if (begun_.empty()) return;

  delivering_ = true;
  for (size_t i = 0; i < begun_.size(); ++i) {
    if (i + kAhead / 2 < begun_.size()) {
      const Pair& f = begun_[i + kAhead / 2];
      if (Entity* e = proxies_[f.a].entity) NH_PREFETCH(e);
      if (Entity* e = proxies_[f.b].entity) NH_PREFETCH(e);
    }
    deliver(begun_[i]);
  }
  delivering_ = false;
  if (!freeAfterDelivery_.empty()) {
    std::erase_if(pairs_, [this](const Pair& q) { return !proxies_[q.a].collider || !proxies_[q.b].collider; });
    countsValid_ = false;
    free_.insert(free_.end(), freeAfterDelivery_.begin(), freeAfterDelivery_.end());
    freeAfterDelivery_.clear();
  }
}

void PhysicsSystem::testCandidates() {
  exactTests_ = candidates_.size();
  const size_t nc = candidates_.size();
  for (size_t i = 0; i < nc; ++i) {
    if (i + kAhead < nc) {
      const CandidatePair& f = candidates_[i + kAhead];
      NH_PREFETCH(&placed_[f.a]);
      NH_PREFETCH(reinterpret_cast<const char*>(&placed_[f.a]) + 64);
      NH_PREFETCH(&placed_[f.b]);
      NH_PREFETCH(reinterpret_cast<const char*>(&placed_[f.b]) + 64);
    }
    const CandidatePair& cp = candidates_[i];
    if (!ShapesOverlap(placed_[cp.a], placed_[cp.b], scratch_)) continue;
    uint32_t a = cp.a, b = cp.b;
    if (itemUid_[a] > itemUid_[b]) std::swap(a, b);
    pairs_.push_back({PairKey(itemUid_[a], itemUid_[b]), itemSlot_[a], itemSlot_[b]});
  }
}

void PhysicsSystem::keepWithinBudget() {
  if (!budgetSaid_) {
    budgetSaid_ = true;
    world_.reportError("physics: more than " + std::to_string(kMaxPairs) + " overlapping pairs or " +
                       std::to_string(kMaxBoxTests) +
                       " box tests in one phase; the contacts under way are kept and new ones begin as room "
                       "allows (said once)");
  }
  slotItem_.assign(proxies_.size(), -1);
  for (uint32_t k = 0; k < items_.size(); ++k) slotItem_[itemSlot_[k]] = int32_t(k);
  size_t tests = 0;
  // The contacts under way stay while they overlap, whether or not the broad
  // phase got to them: none of them ends early only to begin a second time.
  for (const Pair& q : previous_) {
    const int32_t a = slotItem_[q.a], b = slotItem_[q.b];
    if (a < 0 || b < 0) continue;
    const BroadItem& A = items_[uint32_t(a)];
    const BroadItem& B = items_[uint32_t(b)];
    if (!BoxesOverlap(A.box, B.box) || !MayTouch(A, B)) continue;
    ++tests;
    if (ShapesOverlap(placed_[uint32_t(a)], placed_[uint32_t(b)], scratch_)) pairs_.push_back(q);
  }
  // New ones in the broad phase's order while there is room.
  auto byKey = [](const Pair& x, uint64_t k) { return x.key < k; };
  for (const CandidatePair& cp : candidates_) {
    if (pairs_.size() >= kMaxPairs) break;
    uint32_t a = cp.a, b = cp.b;
    if (itemUid_[a] > itemUid_[b]) std::swap(a, b);
    const uint64_t key = PairKey(itemUid_[a], itemUid_[b]);
    auto it = std::lower_bound(previous_.begin(), previous_.end(), key, byKey);
    if (it != previous_.end() && it->key == key) continue;  // decided above
    ++tests;
    if (ShapesOverlap(placed_[a], placed_[b], scratch_)) pairs_.push_back({key, itemSlot_[a], itemSlot_[b]});
  }
  exactTests_ = tests;
}

// ---- delivery ----

bool PhysicsSystem::present(uint32_t slot, const Collider* c) const {
  return proxies_[slot].collider == c && !Gone(c->entity(), world_.time().frame);
}

void PhysicsSystem::deliver(const Pair& p) {
  Collider* a = proxies_[p.a].collider;
  Collider* b = proxies_[p.b].collider;
  // A side switched off earlier in this phase has no more contacts; one destroyed
  // in this frame still has them.
  if (!a || !b || !present(p.a, a) || !present(p.b, b)) return;
  const bool trigger = a->trigger || b->trigger;
  deliverTo(p.a, *a, *b, trigger);
  // The contact began with both present, so the second side hears of it even when
  // the first side's hooks switched off the first side (deliverTo stops when they
  // did that to the second).
  deliverTo(p.b, *b, *a, trigger);
}

void PhysicsSystem::deliverTo(uint32_t slot, Collider& self, Collider& other, bool trigger) {
  Entity& e = self.entity();
  Contact contact;
  if (!trigger) {
    // The body root found when this phase placed the other collider (looked up
    // afresh if the other has signed out meanwhile).
    const bool in = other.proxy_ >= 0 && proxies_[uint32_t(other.proxy_)].collider == &other;
    Entity* party = in ? proxies_[uint32_t(other.proxy_)].party : other.body();
    contact = Contact{&other, party ? party : &other.entity()};
  }
  // Behaviours added by these hooks wait for the next contact.
  const size_t n = e.components().size();
  for (size_t i = 0; i < n && i < e.components().size(); ++i) {
    if (!present(slot, &self)) return;
    Component* comp = e.components()[i].get();
    if (!comp->isBehaviour() || !comp->isActiveAndEnabled()) continue;
    auto* beh = static_cast<Behaviour*>(comp);
    if (trigger) beh->onTrigger(other);
    else beh->onSolidContact(contact);
  }
}

// ---- queries ----

bool PhysicsSystem::touching(const Collider& a, const Collider& b) const {
  if (a.proxy_ < 0 || b.proxy_ < 0 || &a == &b) return false;
  const uint64_t key = PairKey(std::min(a.uid_, b.uid_), std::max(a.uid_, b.uid_));
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != pairs_.end() && it->key == key;
}

int PhysicsSystem::overlapsOf(const Collider& c) const {
  if (c.proxy_ < 0) return 0;
  // A dump asks this of every collider: counted for all of them at once.
  purgeRemoved();
  if (!countsValid_) {
    counts_.assign(proxies_.size(), 0);
    for (const Pair& p : pairs_) {
      ++counts_[p.a];
      ++counts_[p.b];
    }
    countsValid_ = true;
  }
  const uint32_t slot = uint32_t(c.proxy_);
  return slot < counts_.size() ? counts_[slot] : 0;
}

}  // namespace nh
