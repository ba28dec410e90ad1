#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The interface click: a persistent sound entity reachable from any button handler.
class clicksfx : public Behaviour {
 public:
  inline static EntityRef self;
  static void PlayClick();
  static void describe(Describe<clicksfx>& d);
  void onCreate() override;
  void onStart() override;
};

}  // namespace nh::game
