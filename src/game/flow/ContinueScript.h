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
  // Each answer acts once per offer: Yes waits for its video's outcome, and once the
  // run's way is decided (a continue granted, or the run ended) nothing answers again.
  bool waiting = false;
  bool decided = false;

  void ContinueYes();
  void ContinueNo();
  void GetReward();
  void ReturnToMenu();
  void ShowNotice();
  // The video was closed before its reward, or the second network's was skipped or
  // failed: the offer stands, with its buttons, for another try or a No.
  void OfferAgain();

  static void describe(Describe<ContinueScript>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
