#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// The continue screen, on the entity named "Header" (the ad handlers find it by that
// name): the offer of a continue for a rewarded video, with its Yes and No, the no-ad
// notice, and the end of the run when no continue is left or the offer is refused.
class ContinueScript : public Behaviour {
 public:
  inline static bool NO_ADS = false;  // nothing in the game changes it
  inline static std::string Stage;    // the stage being played, set as it starts

  float time = 2.5f;
  EntityRef cont;
  EntityRef NoBtn;
  EntityRef YesBtn;
  EntityRef notice;
  EntityRef noticeBG;
  EntityRef noticeTXT;
  EntityRef noticeYES;
  EntityRef AdObject;
  bool anchorChanged = false;

  void ContinueYes();
  void ContinueNo();
  void GetReward();
  void ReturnToMenu();
  void ShowNotice();

  static void describe(Describe<ContinueScript>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
