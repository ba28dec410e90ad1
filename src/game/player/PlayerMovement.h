#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Steers the ship from the virtual axes and keeps it inside the view.
class PlayerMovement : public Behaviour {
 public:
  float maxSpeed = 4.5f;
  float shipRad = 0.4f;   // vertical margin, world units
  float shipRad2 = 1.0f;  // horizontal margin

  void DpadUp();
  void DpadDown();
  void DpadLeft();
  void DpadRight();

  static void describe(Describe<PlayerMovement>& d);
  void onUpdate() override;

 private:
  void dpadMove(Vec3 dir);
};

}  // namespace nh::game
