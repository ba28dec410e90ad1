#pragma once
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/core/world.h"
#include "game/ads/ad_ids.h"

namespace nh::game {

// The second network's rewarded video, shown when the mobile SDK's video for the
// continue cannot be; with neither ready, the continue screen's no-ad notice.
class AltAdsVideo : public Behaviour, private AltAdsListener {
 public:
  std::string gameID = kAltAdsGameId;
  std::string PlacementId = "rewardedVideo";
  bool testMode = false;

  void ShowRewardedAd();

  static void describe(Describe<AltAdsVideo>& d);
  void onStart() override;
  void onDestroy() override;

 private:
  void onAltAdsReady(const std::string& placementId) override;
  void onAltAdsError(const std::string& message) override;
  void onAltAdsStart(const std::string& placementId) override;
  void onAltAdsFinish(const std::string& placementId, ShowResult result) override;
  bool listening_ = false;
  // This one asked for the show on screen: every ClickSFX of a run listens to the
  // network, and only the one that showed the video may pay for it.
  bool showing_ = false;
};

}  // namespace nh::game
