/*
 * Keeps one interstitial requested, shows it when asked and takes the player onward afterwards.
 * Both show methods go through tryShow. If an ad appears, the way on waits for AdClosedEvent; if
 * not, the caller moves on at once. Either way the next ad is requested straight after.
 */
#include "game/ads/AdmobInterstital.h"

#include "engine/ads/ad_system.h"
#include "engine/core/state_writer.h"
#include "game/common.h"
#include "game/flow/Initiate.h"

namespace nh::game {

NH_BEHAVIOUR(AdmobInterstital);

void AdmobInterstital::describe(Describe<AdmobInterstital>& d) {
  d.field("testId", &AdmobInterstital::testId).field("adUnitId", &AdmobInterstital::adUnitId);
  d.method("RequestInterstitial", &AdmobInterstital::RequestInterstitial)
      .method("ShowInterstitial", &AdmobInterstital::ShowInterstitial)
      .method("ShowInterstitialOnPause", &AdmobInterstital::ShowInterstitialOnPause);
}

void AdmobInterstital::dumpState(StateWriter& out) const {
  out.field("interstitial", interstitial);
  // The state is looked up only for a nonzero id, as 0 means no ad object was created yet.
  if (interstitial) out.field("interstitialState", world().system<AdSystem>().stateOf(interstitial));
}

void AdmobInterstital::RequestInterstitial() {
  World& w = world();
  MobileAdsSdk& sdk = MobileAds(w);
  if (interstitial) sdk.releaseInterstitial(interstitial);
  interstitial = sdk.createInterstitial(adUnitId);
  // The callback can outlive this behaviour, so it holds a Ref and does nothing once the behaviour
  // is gone.
  sdk.onInterstitialClosed(interstitial, [self = Ref<AdmobInterstital>(this)] {
    if (AdmobInterstital* b = self.get()) b->AdClosedEvent();
  });
  sdk.loadInterstitial(interstitial, AdRequest{});
  w.debugLog("Interstitial Requested");
}

bool AdmobInterstital::tryShow() {
  World& w = world();
  w.debugLog("Interstitial tried to show");
  MobileAdsSdk& sdk = MobileAds(w);
  // Refused (another ad is on screen): as if nothing was loaded.
  if (!sdk.isInterstitialLoaded(interstitial) || !sdk.showInterstitial(interstitial)) return false;
  w.debugLog("Interstitial Shown");
  return true;
}

void AdmobInterstital::ShowInterstitial() {
  // Called here only when no ad was shown; otherwise AdClosedEvent makes the same call, so the
  // menu return is not triggered twice.
  if (!tryShow()) CallContinueScreen(world(), "ReturnToMenu");
  RequestInterstitial();
}

void AdmobInterstital::ShowInterstitialOnPause() {
  if (!tryShow()) Initiate::Fade(world(), "Main", Color::Black(), 5);
  RequestInterstitial();
}

void AdmobInterstital::AdClosedEvent() { CallContinueScreen(world(), "ReturnToMenu"); }

}  // namespace nh::game
