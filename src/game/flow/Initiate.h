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
  // A change that wins over any other under way (leaving a run): every fade still
  // covering for another scene now covers for this one, so whichever is darkest loads
  // it, and a new fade is started as Fade does.
  static void FadeInstead(World& w, const std::string& scene, Color col, float damp);
};

}  // namespace nh::game
