#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Scrolls the picture of the mesh on its entity by shifting the horizontal texture
// offset. Until the first game of the session it waits a second and then ramps up.
class ScrollField : public Behaviour {
 public:
  float SpeedDivider = 25;   // seconds per texture width in normal mode
  bool moveforward = false;  // true: the offset shrinks instead of growing
  bool startupdelay = false;
  float delay = 1;           // seconds of stillness left in start-up mode
  float speed = 0;           // this frame's normal step
  float startspeed = 0;      // the start-up step, applied per frame as it stands

  static void describe(Describe<ScrollField>& d);
  void onStart() override;
  void onUpdate() override;

 private:
  void apply(float step);
  bool reported_ = false;
};

}  // namespace nh::game
