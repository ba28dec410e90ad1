/*
 * Turns a held finger's offset from the base's centre into two axes and moves the stick to match.
 * takesPointerAt and pointerDown admit one finger at a time, drag works out value_ and places the
 * stick, and letGo puts everything back. onCreate has to run before any of this, because it finds
 * the entities and records the rest positions that drag and toRest use.
 */
#include "engine/ui/joystick.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace nh {

NH_COMPONENT(Joystick, "joystick");

void Joystick::describe(Describe<Joystick>& d) {
  d.field("base", &Joystick::base)
      .field("stick", &Joystick::stick)
      .field("baseName", &Joystick::baseName)
      .field("stickName", &Joystick::stickName)
      .field("radius", &Joystick::radius)
      .field("hideOnRelease", &Joystick::hideOnRelease)
      .field("zoneSize", &Joystick::zoneSize)
      .field("zoneOffset", &Joystick::zoneOffset)
      .method("reset", &Joystick::reset)
      .check([](const Joystick& j) -> std::string {
        if (!(j.radius > 0)) return "radius must be above 0, is " + NumberText(j.radius);
        if (!(j.zoneSize.x >= 0 && j.zoneSize.y >= 0))
          return "zoneSize must not be negative, is [" + NumberText(j.zoneSize.x) + ", " + NumberText(j.zoneSize.y) + "]";
        return {};
      });
}

namespace {
// Searches the children's subtrees in order and returns the first match, or null when the name is
// empty or not found.
Entity* FindBelow(Entity& e, const std::string& name) {
  if (name.empty()) return nullptr;
  for (Entity* c : e.children())
    if (Entity* f = c->findInSubtree(name)) return f;
  return nullptr;
}
}  // namespace

void Joystick::resolve() {
  if (!base) base = FindBelow(entity(), baseName);
  if (!stick) stick = FindBelow(entity(), stickName);
}

void Joystick::onCreate() {
  resolve();
  // Rest positions are kept in local coordinates, so they still hold after a parent has moved.
  if (Entity* s = stick.get()) stickRest_ = s->localPosition();
  if (Entity* b = base.get()) baseRest_ = b->localPosition();
  if (hideOnRelease) show(false);
}

void Joystick::onEnable() { world().system<InputSystem>().addAxisSource(*this); }

void Joystick::onDisable() {
  letGo();
  if (auto* in = world().systemIfAny<InputSystem>()) in->removeAxisSource(*this);
}

bool Joystick::publishing() const {
  if (!isActiveAndEnabled()) return false;
  Entity* s = stick.get();
  // A joystick with no stick entity still publishes; only a stick that exists and is inactive
  // withdraws the axes.
  return !s || s->activeInHierarchy();
}

Vec2 Joystick::axes() const { return publishing() ? value_ : Vec2{}; }

void Joystick::settle() {
  if (held() && !publishing()) letGo();
}

Vec2 Joystick::centre() const {
  if (Entity* b = base.get()) return ElementCentre(*b);
  return ElementCentre(entity());
}

bool Joystick::takesPointerAt(Vec2 p) const {
  if (held() || !publishing()) return false;
  // Both sizes must be above 0 for the zone to count: 40 x 0 falls back to the base's rect.
  if (zoneSize.x > 0 && zoneSize.y > 0) {
    // The point is taken into the entity's local space, so the zone moves, turns and scales with
    // the entity. A zoneSize of 40 x 20 reaches 20 to either side of its centre and 10 up and
    // down.
    Vec3 local = entity().worldMatrix().inverse().apply(CanvasToWorld(p));
    Vec2 c = ElementRect(entity()).centre() + zoneOffset;
    return std::fabs(local.x - c.x) <= zoneSize.x * 0.5f && std::fabs(local.y - c.y) <= zoneSize.y * 0.5f;
  }
  if (Entity* b = base.get()) return ElementContains(*b, p);
  return ElementContains(entity(), p);
}

void Joystick::pointerDown(int finger, Vec2 p) {
  if (held() || !publishing()) return;
  finger_ = finger;
  if (hideOnRelease) show(true);
  drag(p);
}

void Joystick::pointerMove(int finger, Vec2 p) {
  if (finger == finger_) drag(p);
}

void Joystick::pointerUp(int finger, Vec2) {
  if (finger == finger_) letGo();
}

// Cuts the offset to the radius but keeps its direction. With radius 10 and a finger at (30, 40)
// from the centre, the length is 50, the offset becomes (6, 8) and the axes (0.6, 0.8).
void Joystick::drag(Vec2 p) {
  Vec2 d = p - centre();
  const float len = d.length();
  if (radius <= 0) d = {};
  else if (len > radius) d = d * (radius / len);
  value_ = radius > 0 ? d / radius : Vec2{};
  if (Entity* s = stick.get()) {
    // stickRest_ is relative to the stick's parent, so it is brought to world space before the
    // offset is added. Starting from rest each time keeps successive drags from adding up.
    Vec3 rest = s->parent() ? s->parent()->worldMatrix().apply(stickRest_) : stickRest_;
    s->setPosition(rest + CanvasToWorld(d));
  }
}

void Joystick::toRest() {
  value_ = {};
  if (Entity* s = stick.get()) s->setLocalPosition(stickRest_);
  if (Entity* b = base.get()) b->setLocalPosition(baseRest_);
}

void Joystick::letGo() {
  // Read before finger_ is cleared, because held() depends on it. Without a finger there is
  // nothing to hide again.
  const bool was = held();
  finger_ = -1;
  toRest();
  if (was && hideOnRelease) show(false);
}

// Unlike letGo, this hides the graphics even when no finger was held.
void Joystick::reset() {
  finger_ = -1;
  toRest();
  if (hideOnRelease) show(false);
}

// Switches the graphics of base and stick and of everything below them, not the entities:
// publishing() needs the stick active, so deactivating it would withdraw the axes. If one lies
// below the other it is visited twice, which changes nothing.
void Joystick::show(bool on) {
  hidden_ = !on;
  for (Entity* top : {base.get(), stick.get()}) {
    if (!top) continue;
    std::vector<Entity*> stack{top};
    while (!stack.empty()) {
      Entity* e = stack.back();
      stack.pop_back();
      for (auto& c : e->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) g->setEnabled(on);
      for (Entity* k : e->children()) stack.push_back(k);
    }
  }
}

void Joystick::dumpState(StateWriter& out) const {
  out.field("axes", axes());
  out.field("held", held());
  out.field("hidden", hidden_);
}

}  // namespace nh
