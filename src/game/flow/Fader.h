#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// One scene change: covers the old scene, requests the load at full cover, then
// uncovers the new scene from the same (persistent) entity and removes itself.
class Fader : public Behaviour {
 public:
  bool start = false;
  float fadeDamp = 0;
  std::string fadeScene;
  float alpha = 0;
  Color fadeColor{0, 0, 0, 0};
  bool isFadeIn = false;

  static void describe(Describe<Fader>& d);
  void onEnable() override;
  void onDisable() override;
  void onGui(Gui& gui) override;

 private:
  uint64_t sceneLoaded_ = 0;
};

}  // namespace nh::game
