/*
 * Turns the movement of one finger into steering axes. pointerDown claims the finger, pointerMove
 * adds each step to travel_, and rawAxes compares that sum with the distance fullSpeed allows in
 * one frame. settle empties the sum, so the axes have to be read after a frame's moves and before
 * the next settle. Lifting the finger, disabling the component and reset all end in letGo.
 */
#include "engine/ui/drag_pad.h"

#include "engine/core/json_read.h"
#include "engine/core/state_writer.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace nh {

NH_COMPONENT(DragPad, "dragPad");

void DragPad::describe(Describe<DragPad>& d) {
  d.field("fullSpeed", &DragPad::fullSpeed)
      .field("mark", &DragPad::mark)
      .field("markName", &DragPad::markName)
      .method("reset", &DragPad::reset)
      .check([](const DragPad& p) -> std::string {
        if (!(p.fullSpeed > 0)) return "fullSpeed must be above 0, is " + NumberText(p.fullSpeed);
        return {};
      });
}

void DragPad::onCreate() {
  // A mark that is already set wins over the name. Otherwise the first match in child order is
  // taken.
  if (!mark && !markName.empty())
    for (Entity* c : entity().children())
      if (Entity* f = c->findInSubtree(markName)) {
        mark = f;
        break;
      }
  showMark(false, {});
}

void DragPad::onEnable() { world().system<InputSystem>().addAxisSource(*this); }

void DragPad::onDisable() {
  letGo();
  if (auto* in = world().systemIfAny<InputSystem>()) in->removeAxisSource(*this);
}

Vec2 DragPad::rawAxes() const {
  const float dt = world().deltaTime();
  // Without a positive frame time there is no speed to measure, and the division below would be by
  // zero.
  if (!held() || !(dt > 0) || !(fullSpeed > 0)) return {};
  // With fullSpeed 45 and a frame of 0.02 s, full deflection is 0.9 units: a travel of 0.45 gives
  // 0.5, and 1.8 gives 2, which is cut to length 1.
  Vec2 a = travel_ / (fullSpeed * dt);
  const float len = a.length();
  if (!std::isfinite(len)) return {};
  return len > 1 ? a / len : a;
}

void DragPad::settle() {
  travel_ = {};
  if (held() && !publishing()) letGo();
}

bool DragPad::takesPointerAt(Vec2 p) const { return !held() && publishing() && ElementContains(entity(), p); }

void DragPad::pointerDown(int finger, Vec2 p) {
  if (held() || !publishing()) return;
  finger_ = finger;
  last_ = p;
  travel_ = {};
  showMark(true, p);
}

void DragPad::pointerMove(int finger, Vec2 p) {
  if (finger != finger_) return;
  travel_ = travel_ + (p - last_);
  last_ = p;
  showMark(true, p);
}

void DragPad::pointerUp(int finger, Vec2) {
  if (finger == finger_) letGo();
}

void DragPad::letGo() {
  finger_ = -1;
  travel_ = {};
  showMark(false, {});
}

void DragPad::showMark(bool on, Vec2 at) {
  Entity* m = mark.get();
  if (!m) return;
  if (on) m->setPosition(CanvasToWorld(at) + Vec3{0, 0, m->position().z});
  // Only the graphics on the mark's own entity are switched; the entity stays active.
  for (auto& c : m->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get())) g->setEnabled(on);
}

void DragPad::dumpState(StateWriter& out) const {
  out.field("axes", publishing() ? rawAxes() : Vec2{});
  out.field("held", held());
}

}  // namespace nh
