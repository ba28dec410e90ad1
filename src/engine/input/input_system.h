#pragma once
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/core/world.h"

namespace nh {

class Joystick;

// Virtual axes and the back key. Keys are fed to the UI system (UiSystem::keyDown /
// keyUp), which binds them to buttons; this system reads the held ones as hardware
// axes: Left/Right/Up/Down, A/D/W/S and the gamepad's D-pad ("PadLeft", ...). Front
// ends feed the gamepad's left stick here.
//
// An axis reads the first on-screen joystick that publishes and is off rest; else the
// hardware axis: held keys first, then axes held by a script, then the pad stick.
class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(World& w);

  float axis(const std::string& name) const;  // "Horizontal" or "Vertical"; others read 0
  // The back key (Escape, "Back", "PadBack") went down in this frame's input phase.
  bool backPressed() const;

  // The gamepad's left stick as read: x right, y up, each -1..1.
  void setPadStick(Vec2 raw);  // off rest, it counts as keys used (UiSystem::lastInput)
  Vec2 padStick() const;  // after the dead zone
  float deadZone = 0.25f;  // stick travel (0..1) that reads as rest
  // Axes held as if by a hardware stick until changed (scripts and bots); each is
  // clamped to -1..1, and what is not a number reads as rest.
  void setHeldAxes(Vec2 hv);
  // The back key goes down (and up) in the coming input phase, whatever else is held.
  void pressBack();
  Vec2 hardwareAxes() const;

  void addJoystick(Joystick& j);
  void removeJoystick(Joystick& j);

  void inputPhase(World&) override;
  int order() const override { return SystemOrder::kInput; }

 private:
  World& w_;
  Vec2 pad_, held_;
  std::vector<Joystick*> joysticks_;  // switched on, in the order they were switched on
};

}  // namespace nh
