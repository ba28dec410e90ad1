#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Shows that a hit landed: when the hit points of its entity's DamageHandler or
// DamageHandler2 have dropped since the last frame and are still above 0, plays the
// entity's tween (a short white flash in the templates). Drawing only: it reads the
// hit points and changes nothing the damage handlers use.
class HitFlash : public Behaviour {
 public:
  int lastHealth = 0;  // hit points as of the last frame; taken on the first

  static void describe(Describe<HitFlash>& d);
  void onStart() override;
  void onUpdate() override;

 private:
  int health() const;
};

}  // namespace nh::game
