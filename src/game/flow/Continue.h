#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// In every stage: notices the run's last ship lost and goes to the continue screen;
// shortly after the stage starts it lets go of input held across the scene change.
class Continue : public Behaviour {
 public:
  std::string currentscene;  // the active scene's name when the stage started
  EntityRef joy;
  EntityRef var;
  EntityRef dpad;

  static void describe(Describe<Continue>& d);
  void onStart() override;
  void onUpdate() override;

 private:
  void ResetControls();  // a delayed call by name
};

}  // namespace nh::game
