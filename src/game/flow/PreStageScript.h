#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// The intro card of stages 1 to 8: rises into view, slides its proceed button in, and
// the button leads into the stage.
class PreStageScript : public Behaviour {
 public:
  EntityRef ProceedButton;
  SceneRef scene;
  bool proceeded = false;  // a card proceeds once: a second tap buys no life

  void ProceedButtonn();
  static void describe(Describe<PreStageScript>& d);
  void onUpdate() override;
};

}  // namespace nh::game
