#pragma once
#include <string>

#include "engine/core/entity.h"
#include "engine/core/registry.h"
#include "engine/input/axis_source.h"
#include "engine/ui/pointer_target.h"

namespace nh {

// The on-screen joystick: a base and a stick (entities below this one), dragged by one
// finger that went down in its touch zone. The stick follows the finger up to `radius`
// canvas units from the base's centre; the axes are that offset over the radius (each
// -1..1, 0 at rest). They are published as "Horizontal" and "Vertical" while this
// component is on, its entity active and its stick entity active; deactivating the
// stick withdraws them and lets go of the finger. Other fingers meanwhile go to
// buttons as usual. The input system reads the axes through AxisSource.
class Joystick : public Component, public PointerTarget, public AxisSource {
 public:
  EntityRef base;                  // empty: the entity named baseName below this one
  EntityRef stick;                 // empty: the entity named stickName below this one
  std::string baseName = "Base";
  std::string stickName = "Stick";
  float radius = 10;               // canvas units the stick travels from the base centre
  bool hideOnRelease = false;      // base and stick drawn only while a finger holds them
  // Touch zone in this entity's local units, centred on its rect's centre plus the
  // offset; a zero size makes the base's rect the zone.
  Vec2 zoneSize{0, 0};
  Vec2 zoneOffset{0, 0};

  static void describe(Describe<Joystick>& d);

  // Stick and base back to their rest positions, axes 0, the finger let go; hidden
  // when set to hide on release.
  void reset();
  Vec2 axes() const;                   // (Horizontal, Vertical) as published now
  Vec2 rawAxes() const override { return value_; }
  bool publishing() const override;
  bool held() const { return finger_ >= 0; }
  bool hidden() const { return hidden_; }
  // Once a frame: a finger held while the stick was switched off is let go.
  void settle() override;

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
  void resolve();
  void drag(Vec2 canvas);
  void letGo();
  void toRest();
  void show(bool on);
  Vec2 centre() const;  // of the base at rest, canvas units

  int finger_ = -1;
  Vec2 value_;
  Vec3 stickRest_, baseRest_;
  bool hidden_ = false;
};

}  // namespace nh
