#pragma once
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/core/world.h"
#include "game/ads/ad_ids.h"

namespace nh::game {

// Loads and shows the interstitial shown when a run is left. Every show attempt asks
// for the next one, which releases the one just shown; its closed event still comes.
class AdmobInterstital : public Behaviour {
 public:
  AdId interstitial = 0;  // the SDK's object; set at run time only
  std::string testId = kTestInterstitialUnitId;
  std::string adUnitId = kInterstitialUnitId;

  void RequestInterstitial();
  void ShowInterstitial();
  // The pause menu's exit: with nothing loaded, a fade to "Main" instead.
  void ShowInterstitialOnPause();

  static void describe(Describe<AdmobInterstital>& d);
  void dumpState(StateWriter& out) const override;

 private:
  void AdClosedEvent();
  // Steps 1 and 2 of a show attempt; false when nothing was loaded.
  bool tryShow();
};

}  // namespace nh::game
