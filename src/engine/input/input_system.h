#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/core/world.h"

namespace nh {

class AxisSource;

// The one front door for keys, fingers and the gamepad. Front ends and scripts feed
// events at any time between frames; they are queued and applied in order in the next
// input phase, before the UI routes them: held keys and the keys that went down are
// known from then until the next input phase. Key names are engine/input/keys.h.
//
// The virtual axes: the first axis source (the on-screen joystick) that publishes and
// is off rest; else the hardware axis: held keys first (Left/Right/Up/Down, A/D/W/S and
// the D-pad "PadLeft", ...), then axes held by a script, then the pad stick.
class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(World& w) : w_(w) {}

  // ---- events from front ends and scripts ----
  void pointerDown(int finger, Vec2 canvas);  // canvas units (engine/ui/ui_system.h)
  void pointerMove(int finger, Vec2 canvas);
  void pointerUp(int finger, Vec2 canvas);
  void keyDown(const std::string& key);  // repeats of a held key are ignored
  void keyUp(const std::string& key);
  // The back key goes down (and up) in the coming input phase, whatever else is held.
  void pressBack();
  // The gamepad's left stick as read: x right, y up, each -1..1. Off rest it counts
  // as keys used.
  void setPadStick(Vec2 raw);
  // Axes held as if by a hardware stick until changed (scripts and bots); each is
  // clamped to -1..1, and what is not a number reads as rest.
  void setHeldAxes(Vec2 hv);

  // ---- state as of the last input phase ----
  float axis(const std::string& name) const;  // "Horizontal" or "Vertical"; others read 0
  // The back key (Escape, "Back", "PadBack") went down in this frame's input phase.
  bool backPressed() const;
  bool keyHeld(const std::string& key) const { return held_.count(key) != 0; }
  // Keys that went down in this frame's input phase, in order.
  const std::vector<std::string>& keysWentDown() const { return wentDown_; }
  Vec2 padStick() const;  // after the dead zone
  float deadZone = 0.25f;  // stick travel (0..1) that reads as rest
  Vec2 hardwareAxes() const;

  // Touch (or the mouse) when a finger went down last, Keys when a key, a gamepad
  // button or stick, or scripted axes were used last.
  enum class LastInput { None, Touch, Keys };
  LastInput lastInput() const { return last_; }

  // What this frame's input phase applied, in the order it was fed: fingers, and keys
  // that went down or up (repeats left out). `seq` is the event's place in the feed,
  // so a consumer can put its own queued actions between them (queuedCount).
  struct Event {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp } kind;
    int finger = 0;
    Vec2 at;
    std::string key;
    size_t seq = 0;
  };
  const std::vector<Event>& frameEvents() const { return applied_; }
  // Events fed since the last input phase.
  size_t queuedCount() const { return queue_.size(); }

  void addAxisSource(AxisSource& s);
  void removeAxisSource(AxisSource& s);

  void inputPhase(World&) override;
  int order() const override { return SystemOrder::kInput; }

 private:
  World& w_;
  Vec2 pad_, heldAxes_;
  std::vector<Event> queue_, applied_;
  std::set<std::string> held_;
  std::vector<std::string> wentDown_;
  LastInput last_ = LastInput::None;
  std::vector<AxisSource*> sources_;  // switched on, in the order they were switched on
};

}  // namespace nh
