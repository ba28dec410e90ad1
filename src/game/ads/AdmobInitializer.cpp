/*
 * Initialises the mobile ads SDK on start and passes the first load requests to the two ad
 * behaviours on the same entity. A request is skipped when its behaviour is absent.
 */
#include "game/ads/AdmobInitializer.h"

#include "engine/ads/ad_sdk.h"
#include "game/ads/AdmobInterstital.h"
#include "game/ads/AdmobVideo.h"

namespace nh::game {

NH_BEHAVIOUR(AdmobInitializer);

void AdmobInitializer::describe(Describe<AdmobInitializer>& d) {
  // The delayed calls in onStart look these methods up by name, so the strings must match.
  d.method("RequestInter", &AdmobInitializer::RequestInter).method("RequestRewarded", &AdmobInitializer::RequestRewarded);
}

void AdmobInitializer::onStart() {
  MobileAds(world()).initialize([] {});
  // The timer, not the SDK's completion, starts the requests.
  invoke("RequestInter", 2);
  invoke("RequestRewarded", 2);
}

void AdmobInitializer::RequestInter() {
  if (auto* i = entity().get<AdmobInterstital>()) i->RequestInterstitial();
}

void AdmobInitializer::RequestRewarded() {
  if (auto* v = entity().get<AdmobVideo>()) v->LoadRewadedAds();
}

}  // namespace nh::game
