#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Debris that bursts on any solid contact: an explosion, then it is gone.
class Colliderr3 : public Behaviour {
 public:
  TemplateRef Bang;

  static void describe(Describe<Colliderr3>& d);
  void onSolidContact(const Contact& c) override;
};

}  // namespace nh::game
