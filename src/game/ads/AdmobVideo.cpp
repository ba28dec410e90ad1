#include "game/ads/AdmobVideo.h"

#include "engine/ads/ad_system.h"
#include "engine/core/state_writer.h"
#include "game/ads/AltAdsVideo.h"
#include "game/common.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(AdmobVideo);

void AdmobVideo::describe(Describe<AdmobVideo>& d) {
  d.field("rewarded", &AdmobVideo::rewarded).field("testAdID", &AdmobVideo::testAdID).field("videoID1", &AdmobVideo::videoID1)
      .field("videoID2", &AdmobVideo::videoID2).field("videoID3", &AdmobVideo::videoID3);
  d.method("LoadRewadedAds", &AdmobVideo::LoadRewadedAds).method("ShowRewardedAd", &AdmobVideo::ShowRewardedAd);
}

void AdmobVideo::dumpState(StateWriter& out) const {
  const AdSystem& ads = world().system<AdSystem>();
  const AdId slots[] = {rewardedAd, rewardedAd2, rewardedAd3};
  const char* names[] = {"rewardedAd", "rewardedAd2", "rewardedAd3"};
  for (int i = 0; i < 3; ++i) {
    out.field(names[i], slots[i]);
    if (slots[i]) out.field(std::string(names[i]) + "State", ads.stateOf(slots[i]));
  }
}

void AdmobVideo::LoadRewadedAds() {
  // A reward earned before this batch must not pay for one of its videos.
  rewarded = false;
  LoadAd(rewardedAd, videoID1);
  LoadAd(rewardedAd2, videoID2);
  LoadAd(rewardedAd3, videoID3);
}

// Stores the new handle in the caller's slot through the reference. The callbacks do not say which
// slot they belong to, so the three videos share one rewarded flag.
void AdmobVideo::LoadAd(AdId& ad, const std::string& ID) {
  MobileAdsSdk& sdk = MobileAds(world());
  ad = sdk.createRewarded(ID);
  sdk.loadRewarded(ad, AdRequest{});
  // Attached after the load has started; the outcomes come in a later ad step.
  Ref<AdmobVideo> self(this);
  sdk.onRewardedFailedToLoad(ad, [self](const std::string& reason) {
    if (AdmobVideo* b = self.get()) b->AdFailed(reason);
  });
  sdk.onRewardedEarned(ad, [self] {
    if (AdmobVideo* b = self.get()) b->AdEarned();
  });
  sdk.onRewardedClosed(ad, [self] {
    if (AdmobVideo* b = self.get()) b->AdClosed();
  });
}

void AdmobVideo::ShowRewardedAd() {
  // The continue's own video first; one that failed to load, or never answered, leaves
  // the others of this load, then the second network, then the notice.
  AdId order[3];
  switch (Variables::continues) {
    case 3: order[0] = rewardedAd, order[1] = rewardedAd2, order[2] = rewardedAd3; break;
    case 2: order[0] = rewardedAd2, order[1] = rewardedAd3, order[2] = rewardedAd; break;
    case 1: order[0] = rewardedAd3, order[1] = rewardedAd, order[2] = rewardedAd2; break;
    default: return;
  }
  MobileAdsSdk& sdk = MobileAds(world());
  for (AdId ad : order)
    if (sdk.isRewardedLoaded(ad) && sdk.showRewarded(ad)) return;  // a refused show counts as not loaded
  if (auto* alt = entity().get<AltAdsVideo>()) alt->ShowRewardedAd();
  else CallContinueScreen(world(), "ShowNotice");
}

// A failed load only narrows what Yes can show; the run ends by the player's answer.
void AdmobVideo::AdFailed(const std::string&) {}

void AdmobVideo::AdEarned() { rewarded = true; }

void AdmobVideo::AdClosed() {
  if (!rewarded) {
    CallContinueScreen(world(), "OfferAgain");  // closed before the reward: the offer stands
    return;
  }
  // One reward pays for one continue: a later video closed early pays nothing.
  rewarded = false;
  CallContinueScreen(world(), "GetReward");
}

}  // namespace nh::game
