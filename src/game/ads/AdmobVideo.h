#pragma once
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/core/world.h"
#include "game/ads/ad_ids.h"

namespace nh::game {

// The three rewarded videos that pay for the continues, one per continue left; the
// second network's video stands in for one that cannot be shown.
class AdmobVideo : public Behaviour {
 public:
  // The SDK's objects, set at run time only: for continues 3, 2 and 1.
  AdId rewardedAd = 0, rewardedAd2 = 0, rewardedAd3 = 0;
  bool rewarded = false;
  std::string testAdID = kTestVideoUnitId;
  std::string videoID1 = kVideoUnitId1;
  std::string videoID2 = kVideoUnitId2;
  std::string videoID3 = kVideoUnitId3;

  void LoadRewadedAds();
  void ShowRewardedAd();

  static void describe(Describe<AdmobVideo>& d);
  void dumpState(StateWriter& out) const override;

 private:
  void LoadAd(AdId& ad, const std::string& ID);
  void AdFailed(const std::string& reason);
  void AdEarned();
  void AdClosed();
};

}  // namespace nh::game
