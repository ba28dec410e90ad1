#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// The last card: opens the ninth stage to a run that met every earlier objective, and
// for any other run is the ending.
class PreStage9 : public Behaviour {
 public:
  EntityRef ProceedButton;
  EntityRef Intro;
  EntityRef Outro;
  EntityRef Hint;  // says how to proceed while the button is still out of sight
  float maxSpeed = 1.5f;
  float tym = 4;
  float tymout = 7;
  bool Stage9 = false;
  bool outfadedone = true;
  bool fade1 = true;
  bool fade2 = true;
  bool fade3 = true;
  bool proceeded = false;  // a card proceeds once: a second tap buys no life

  void ProceedButtonn();
  // The final stage is open to this run: every earlier stage's objective met.
  static bool Open();
  // The ending's line naming the stages whose objective was missed ("" when none was).
  static std::string MissedLine();
  static void describe(Describe<PreStage9>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
