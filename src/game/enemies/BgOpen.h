#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// A background piece that gives way once the entity named `watch` has been in play and is
// gone (a gate the boss held shut): it slides by `offset` world units at maxSpeed, once.
class BgOpen : public Behaviour {
 public:
  std::string watch = "Boss";
  Vec3 offset{};
  float maxSpeed = 3;  // world units per second
  bool seen = false;   // the watched entity has been active
  float moved = 0;     // of the offset's length

  static void describe(Describe<BgOpen>& d);
  void onUpdate() override;
};

}  // namespace nh::game
