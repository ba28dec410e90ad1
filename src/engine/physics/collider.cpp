/*
 * Ties a collider to its world's PhysicsSystem: enabling signs it in, disabling signs it out, and
 * the state dump asks the system for its overlap count. The field description also validates
 * loaded data.
 */
#include "engine/physics/collider.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/shape.h"

namespace nh {

NH_COMPONENT(Collider, "collider");
NH_COMPONENT(Body, "body");

void Collider::describe(Describe<Collider>& d) {
  d.field("shape", &Collider::shape)
      .field("size", &Collider::size)
      .field("offset", &Collider::offset)
      .field("radius", &Collider::radius)
      .field("points", &Collider::points)
      .field("trigger", &Collider::trigger)
      .check([](const Collider& c) -> std::string {
        // Data says what it means: a box is not mirrored by a negative size.
        if (c.shape == "box" && !(c.size.x > 0 && c.size.y > 0))
          return "box size must be above 0 both ways, is [" + NumberText(c.size.x) + ", " + NumberText(c.size.y) + "]";
        // The built shape is thrown away; what counts is the returned text, empty when the fields
        // are valid.
        LocalShape s;
        return BuildLocalShape(c, s);
      });
}

Entity* Collider::body() const {
  // Starts at the collider's own entity, so the nearest Body wins over those further up.
  for (Entity* e = &entity(); e; e = e->parent())
    if (e->get<Body>()) return e;
  return nullptr;
}

void Collider::onEnable() { world().system<PhysicsSystem>().add(*this); }

void Collider::onDisable() {
  // With no physics system there is nothing to sign out of.
  if (auto* s = world().systemIfAny<PhysicsSystem>()) s->remove(*this);
}

void Collider::dumpState(StateWriter& out) const {
  const auto* s = world().systemIfAny<PhysicsSystem>();
  out.field("touching", s ? s->overlapsOf(*this) : 0);
}

}  // namespace nh
