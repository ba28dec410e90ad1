#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ads/ad_messages.h"
#include "engine/ads/ad_sdk.h"
#include "engine/core/system.h"

namespace nh {

class AdNetwork;

// The world's side of both ad SDKs. What an ad object can do now (is it loaded, is a
// placement ready) follows only from the calls the game made and the outcomes that
// reached it through the input record, so a replay without any network gets the
// same answers. Calls are passed on to the network when there is one; outcomes are
// queued as the input phase applies them and delivered in the ad step (frame step 2).
class AdSystem : public EngineSystem, public MobileAdsSdk, public AltAdsSdk {
 public:
  explicit AdSystem(World& w) : w_(w) {}

  // Null: the calls go nowhere (a replay, or a world without a session).
  void setNetwork(AdNetwork* n) { network_ = n; }
  AdNetwork* network() const { return network_; }

  // An outcome line from the frame's input record; empty when queued, else why not.
  std::string arrive(const std::string& line);
  void adPhase(World&) override;
  int order() const override { return SystemOrder::kAds; }

  // "made", "loading", "loaded", "failed", "showing", "closed"; "released" for an id
  // that was handed out and is gone; "none" for one never handed out.
  std::string stateOf(AdId ad) const;
  bool altInitialized() const { return altInit_; }
  const std::string& altShowing() const { return altShowing_; }

  // ---- MobileAdsSdk ----
  void initialize(AdCallback onComplete) override;
  AdId createInterstitial(const std::string& adUnitId) override;
  void loadInterstitial(AdId ad, const AdRequest& request) override;
  bool isInterstitialLoaded(AdId ad) const override;
  bool showInterstitial(AdId ad) override;
  void releaseInterstitial(AdId ad) override;
  void onInterstitialClosed(AdId ad, AdCallback fn) override;
  AdId createRewarded(const std::string& adUnitId) override;
  void loadRewarded(AdId ad, const AdRequest& request) override;
  bool isRewardedLoaded(AdId ad) const override;
  bool showRewarded(AdId ad) override;
  void onRewardedFailedToLoad(AdId ad, std::function<void(const std::string&)> fn) override;
  void onRewardedEarned(AdId ad, AdCallback fn) override;
  void onRewardedClosed(AdId ad, AdCallback fn) override;

  // ---- AltAdsSdk ----
  void addListener(AltAdsListener* l) override;
  void removeListener(AltAdsListener* l) override;
  void initialize(const std::string& gameId, bool testMode) override;
  bool isReady(const std::string& placementId) const override;
  bool show(const std::string& placementId) override;

 private:
  enum class State : uint8_t { Made, Loading, Loaded, Failed, Showing, Closed };
  struct Ad {
    AdKind kind = AdKind::Interstitial;
    std::string unit;
    State state = State::Made;
    bool released = false;  // kept only until its closed event
    std::vector<AdCallback> closed, earned;
    std::vector<std::function<void(const std::string&)>> failed;
  };

  AdId create(AdKind k, const std::string& unit);
  Ad* find(AdId ad, AdKind k);
  const Ad* find(AdId ad, AdKind k) const;
  void load(AdId ad, AdKind k);
  bool showAd(AdId ad, AdKind k);
  bool anythingShowing() const;
  void send(AdCall c);
  // Carries one outcome out; empty when done, else why it does not fit.
  std::string deliver(const AdOutcome& o);

  World& w_;
  AdNetwork* network_ = nullptr;
  std::map<AdId, Ad> ads_;
  AdId lastId_ = 0;
  std::vector<AdCallback> initDone_;  // completions waiting, oldest first
  std::vector<AdOutcome> queue_;
  std::vector<AltAdsListener*> listeners_;
  bool altInit_ = false;
  std::set<std::string> altReady_;
  std::string altShowing_;
};

}  // namespace nh
