#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Removes a container 0.1 s after the first frame in which it has no children.
class DestroyifNoChild : public Behaviour {
 public:
  static void describe(Describe<DestroyifNoChild>& d);
  void onUpdate() override;
};

}  // namespace nh::game
