#pragma once
#include <string>

#include "engine/math/vec.h"

namespace nh {
class World;
}

namespace nh::game {

// Every change of scene goes through here: a new Fader covers the screen, loads the
// scene at full cover and uncovers the new one.
class Initiate {
 public:
  static void Fade(World& w, const std::string& scene, Color col, float damp);
};

}  // namespace nh::game
