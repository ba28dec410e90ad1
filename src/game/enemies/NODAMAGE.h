#pragma once
#include "engine/core/world.h"

namespace nh::game {

// An indestructible obstacle: a spark and the hit sound where something strikes it.
class NODAMAGE : public Behaviour {
 public:
  TemplateRef BullCrash;

  static void describe(Describe<NODAMAGE>& d);
  void onTrigger(Collider& other) override;
};

}  // namespace nh::game
