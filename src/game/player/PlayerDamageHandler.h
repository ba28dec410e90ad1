#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The ship's hit points; any trigger contact costs one.
class PlayerDamageHandler : public Behaviour {
 public:
  int health = 1;
  TemplateRef Bang;

  void Die();
  static void describe(Describe<PlayerDamageHandler>& d);
  void onTrigger(Collider& other) override;
  void onUpdate() override;

 private:
  bool died_ = false;
};

}  // namespace nh::game
