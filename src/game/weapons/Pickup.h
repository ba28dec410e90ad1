#pragma once
#include "engine/core/world.h"

namespace nh::game {

// On the ship: collects the power-up it flies into, recognised by the power-up's tag.
// Every trigger contact costs the ship a hit point, so each pickup gives one back.
class Pickup : public Behaviour {
 public:
  TemplateRef Canon;   // first cannon escort, tagged "Canon"
  TemplateRef Canon1;  // second cannon escort, tagged "Canon1"

  static void describe(Describe<Pickup>& d);
  void onTrigger(Collider& other) override;
};

}  // namespace nh::game
