#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// Says what a power-up gave: when the ship (the entity tagged "Player") touches it,
// spawns `Flash` where it was and `Label`, a floating text, with `text` in it, kept
// inside the view so it can be read, and adds `score` to the run with its floating
// number. Once per power-up; collecting itself is the ship's Pickup, which this
// neither replaces nor waits for.
class PickupLabel : public Behaviour {
 public:
  std::string text;
  TemplateRef Label;
  TemplateRef Flash;
  int score = 0;
  bool shown = false;

  static void describe(Describe<PickupLabel>& d);
  void onTrigger(Collider& other) override;
};

}  // namespace nh::game
