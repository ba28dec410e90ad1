#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/math/vec.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/shape.h"

class b2DynamicTree;

namespace nh {

class Assets;
class Collider;
class Entity;

// How the physics phase finds candidate pairs. The grid is the default: with
// everything moving every frame it beat Box2D's dynamic tree on the contacts
// benchmark. The others stay for comparison and for checking the grid.
enum class BroadPhase { Grid, Tree, AllPairs };

// Tracks which colliders overlap and delivers the contacts that began since the
// last physics phase (frame step 4), on the positions of that moment. A side
// destroyed earlier in the frame still takes part; at time scale 0 the phase
// does nothing.
//
// A phase does a bounded amount of work: n shapes on one spot make n(n-1)/2
// true overlaps, more than any frame can test. Past kMaxPairs overlapping pairs,
// or kMaxBoxTests boxes compared, the phase keeps the contacts it already has
// (tested directly, so none ends or begins twice) and lets new ones in only
// while fewer than kMaxPairs are held. A contact left out begins in a later
// phase, once there is room and the pair still overlaps, or never if it ends
// first. The first time that happens, one line says so.
//
// Obtained by world.system<PhysicsSystem>(); colliders sign in and out through
// their on-enable and on-disable hooks.
class PhysicsSystem : public EngineSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  void physicsPhase(World& world) override;
  void entityDestroyed(World& world, Entity& e) override;
  int order() const override { return SystemOrder::kPhysics; }

  // Collider sign-in and sign-out (Collider::onEnable / onDisable).
  void add(Collider& c);
  void remove(Collider& c);

  // The layer matrix: read from the world's assets ("physics.json") on first use
  // and whenever the world's assets change; everything collides without a file.
  // A broken file is reported in one line naming it, and ignored.
  const LayerMatrix& layers();
  // Replaces the file's matrix for the rest of the world's life.
  void setLayers(const LayerMatrix& m);

  void setBroadPhase(BroadPhase b);

  static constexpr size_t kMaxPairs = size_t(1) << 16;
  static constexpr size_t kMaxBoxTests = size_t(1) << 22;

  // ---- results of the last physics phase ----
  size_t overlapCount() const { return pairs_.size(); }
  bool touching(const Collider& a, const Collider& b) const;
  int overlapsOf(const Collider& c) const;
  size_t begunLastPhase() const { return begun_.size(); }
  size_t exactTestsLastPhase() const { return exactTests_; }
  size_t boxTestsLastPhase() const { return boxTests_; }
  // The last phase met the bound above (and some overlaps may be left out).
  bool overBudgetLastPhase() const { return overBudget_; }

 private:
  // One per signed-in collider, read every phase: kept to about two cache lines,
  // since in big scenes the phase mostly waits for memory.
  struct Proxy {
    Collider* collider = nullptr;  // null: free (or signed out during delivery)
    Entity* entity = nullptr;      // the collider's, kept here to fetch it early
    // Body root as of the last phase, valid while the entity's parents and the
    // set of bodies stay the same.
    Entity* party = nullptr;
    Entity* chain[2] = {};         // parent and grandparent when the cache was filled
    uint64_t shapeKey = 0;         // hash of the fields the local shape was built from
    uint32_t bodyChanges = 0;
    uint32_t uid = 0;              // unique per sign-in, so old pairs never match a new one
    int8_t depth = -1;             // entities from the collider's up to the root; -1: not cached
    bool built = false;
    LocalShape local;
  };
  struct Pair {
    uint64_t key;  // lower uid in the high half
    uint32_t a, b; // proxy slots, a holds the lower uid
  };

  void loadLayers();
  void refreshShape(Proxy& p);
  void placeAll();
  Entity* bodyRoot(Proxy& p, const Entity& self);
  void treePairs();
  void testCandidates();
  void keepWithinBudget();
  void purgeRemoved() const;
  void deliver(const Pair& p);
  bool present(uint32_t slot, const Collider* c) const;
  void deliverTo(uint32_t slot, Collider& self, Collider& other, bool trigger);

  World& world_;
  LayerMatrix layers_;
  bool layersLoaded_ = false, layersFixed_ = false;
  const Assets* layersFrom_ = nullptr;
  BroadPhase broad_ = BroadPhase::Grid;

  std::vector<Proxy> proxies_;
  std::vector<int32_t> trees_;  // dynamic tree proxy by slot, Tree mode only
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  uint32_t nextUid_ = 0;
  bool delivering_ = false;
  std::vector<uint32_t> freeAfterDelivery_;

  // Per phase, reused.
  std::vector<BroadItem> items_;
  std::vector<WorldShape> placed_;  // by item
  std::vector<uint32_t> itemSlot_, itemUid_;
  std::vector<int32_t> slotItem_;  // Tree mode
  std::vector<CandidatePair> candidates_;
  mutable std::vector<Pair> pairs_;
  std::vector<Pair> previous_, begun_;
  size_t exactTests_ = 0, boxTests_ = 0;
  bool overBudget_ = false, budgetSaid_ = false;
  // Sign-outs leave their pairs behind until the next look at pairs_: erasing
  // them at once costs the whole list per collider when a crowd goes.
  mutable bool removedSince_ = false;
  mutable bool countsValid_ = false;
  mutable std::vector<int> counts_;  // overlaps by slot, for overlapsOf
  GridBroadPhase grid_;
  OverlapScratch scratch_;
  std::unique_ptr<b2DynamicTree> tree_;
};

}  // namespace nh
