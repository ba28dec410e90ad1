#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/registry.h"

namespace nh {

class Collider;

// What a solid contact hook receives.
struct Contact {
  Collider* collider = nullptr;  // the other collider
  Entity* other = nullptr;       // the other party: the other collider's body root (or its own entity)
};

// A 2D shape following its entity's world transform (position, rotation, scale).
// Solid or trigger; switchable like any component. Shapes are in the entity's local units.
class Collider : public Component {
 public:
  std::string shape = "box";   // "box", "circle" or "polygon"
  Vec2 size{1, 1};             // box: full width and height
  Vec2 offset{0, 0};           // centre offset, local units
  float radius = 0.5f;         // circle
  std::vector<Vec3> points;    // polygon, local units, convex, counter-clockwise or clockwise
  bool trigger = false;

  static void describe(Describe<Collider>& d);
  // The nearest entity with a Body, this collider's own entity included; nullptr when none.
  Entity* body() const;

  // Signs in with the world's PhysicsSystem while switched on and active.
  void onEnable() override;
  void onDisable() override;
  void dumpState(StateWriter& out) const override;

 private:
  friend class PhysicsSystem;
  int proxy_ = -1;    // slot in the physics system while signed in
  uint32_t uid_ = 0;  // sign-in number, new each time
};

// Marks a body root: colliders at or below it (up to the next body) move together
// and never touch each other.
class Body : public Component {
 public:
  Body() { ++changes_; }
  ~Body() override { ++changes_; }
  static void describe(Describe<Body>& d) {}
  void onDestroy() override { ++changes_; }
  // Counts bodies made and destroyed, so cached body roots know when to look again.
  static uint64_t changes() { return changes_; }

 private:
  static inline uint64_t changes_ = 0;
};

}  // namespace nh
