#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Keeps a stage entity dormant (no damage handling, bodies, picture or clean-up) from
// its first frame until its local x falls below distance, then wakes it once.
// Guns and movers are not part of it: they keep running while it sleeps.
class ObjectDisabler : public Behaviour {
 public:
  bool Enabled = false;  // woken; nothing more to do
  bool extended = false;  // wake at 120 instead of 100
  int distance = 0;  // replaced on the first frame

  static void describe(Describe<ObjectDisabler>& d);
  void onStart() override;
  void onUpdate() override;

 private:
  void switchDormantSet(bool on);
};

}  // namespace nh::game
