#pragma once
#include "engine/math/vec.h"

namespace nh {

// A component other than a button that takes fingers: the on-screen joystick. The UI
// routing offers a finger going down to the topmost button or pointer target under it
// and then sends that finger's moves and lift to whichever took it. Points are canvas
// units (origin at the view centre, y up).
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  // Whether a finger going down here would be taken now.
  virtual bool takesPointerAt(Vec2 canvas) const = 0;
  virtual void pointerDown(int finger, Vec2 canvas) = 0;
  virtual void pointerMove(int finger, Vec2 canvas) = 0;
  virtual void pointerUp(int finger, Vec2 canvas) = 0;
  // A finger holds it now (drawing shows a held control).
  virtual bool holdsPointer() const { return false; }
};

}  // namespace nh
