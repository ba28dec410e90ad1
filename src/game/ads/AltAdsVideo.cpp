#include "game/ads/AltAdsVideo.h"

#include "game/common.h"

namespace nh::game {

NH_BEHAVIOUR(AltAdsVideo);

void AltAdsVideo::describe(Describe<AltAdsVideo>& d) {
  d.field("gameID", &AltAdsVideo::gameID).field("PlacementId", &AltAdsVideo::PlacementId).field("testMode", &AltAdsVideo::testMode);
  d.method("ShowRewardedAd", &AltAdsVideo::ShowRewardedAd);
}

void AltAdsVideo::onStart() {
  AltAdsSdk& sdk = AltAds(world());
  // Registered before initialize, so events raised during initialisation can already reach this
  // object.
  sdk.addListener(this);
  listening_ = true;
  sdk.initialize(gameID, testMode);
}

void AltAdsVideo::onDestroy() {
  // The SDK was given a bare this, so it must be withdrawn before the object goes; listening_
  // skips that when onStart never ran.
  if (listening_) AltAds(world()).removeListener(this);
  listening_ = false;
}

void AltAdsVideo::ShowRewardedAd() {
  AltAdsSdk& sdk = AltAds(world());
  if (sdk.isReady(PlacementId) && sdk.show(PlacementId)) {
    showing_ = true;
  } else {  // not ready, or refused because another ad is on screen
    CallContinueScreen(world(), "ShowNotice");
  }
}

void AltAdsVideo::onAltAdsFinish(const std::string&, ShowResult result) {
  if (!showing_) return;  // another ClickSFX's show
  showing_ = false;
  // Whatever placement it names, it is the video this one showed. Skipped or failed,
  // the offer stands, as for a first-network video closed early.
  CallContinueScreen(world(), result == ShowResult::Finished ? "GetReward" : "OfferAgain");
}

void AltAdsVideo::onAltAdsReady(const std::string&) {}
void AltAdsVideo::onAltAdsError(const std::string&) {}
void AltAdsVideo::onAltAdsStart(const std::string&) {}

}  // namespace nh::game
