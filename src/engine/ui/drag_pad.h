#pragma once
#include <string>

#include "engine/core/entity.h"
#include "engine/core/registry.h"
#include "engine/input/axis_source.h"
#include "engine/ui/pointer_target.h"

namespace nh {

// Steering by dragging anywhere in this element's rect: one finger that goes down there
// steers by how far it moves, not by where it is. Its travel in one frame, over
// `fullSpeed` canvas units a second, is the axes (their length at most 1), published as
// "Horizontal" and "Vertical" like the joystick's while this component is on and its
// entity active. A finger faster than fullSpeed steers at full deflection and the rest
// of its travel is dropped; a finger at rest reads as rest. Buttons drawn over the rect
// keep their fingers. The `mark` is drawn where the finger is while it is down.
class DragPad : public Component, public PointerTarget, public AxisSource {
 public:
  float fullSpeed = 45;           // canvas units a second of finger travel at full deflection
  EntityRef mark;                 // empty: the entity named markName below this one
  std::string markName = "Mark";

  static void describe(Describe<DragPad>& d);

  Vec2 rawAxes() const override;
  bool publishing() const override { return isActiveAndEnabled(); }
  bool held() const { return finger_ >= 0; }
  // The frame's travel starts from nothing; a finger held while switched off is let go.
  void settle() override;
  // The finger let go, the axes at rest.
  void reset() { letGo(); }

  bool takesPointerAt(Vec2 canvas) const override;
  void pointerDown(int finger, Vec2 canvas) override;
  void pointerMove(int finger, Vec2 canvas) override;
  void pointerUp(int finger, Vec2 canvas) override;
  bool holdsPointer() const override { return held(); }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void dumpState(StateWriter& out) const override;

 private:
  void letGo();
  void showMark(bool on, Vec2 at);

  int finger_ = -1;
  Vec2 last_;    // where the finger was last, canvas units
  Vec2 travel_;  // its travel since this frame's input began
};

}  // namespace nh
