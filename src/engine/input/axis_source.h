#pragma once
#include "engine/math/vec.h"

namespace nh {

// Something other than the hardware that steers the virtual axes: the on-screen
// joystick (a UI element) registers one with the input system while it is switched on.
class AxisSource {
 public:
  virtual ~AxisSource() = default;
  // Whether its axes count now; one that does not is passed over.
  virtual bool publishing() const = 0;
  // (Horizontal, Vertical), each -1..1; off rest it wins over the hardware.
  virtual Vec2 rawAxes() const = 0;
  // Once a frame, before the frame's fingers are routed.
  virtual void settle() {}
};

}  // namespace nh
