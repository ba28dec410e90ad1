#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace nh {

class World;

// What the game's ad behaviours call: a mobile ads SDK (interstitials and rewarded
// videos) and a second network's SDK (rewarded video). Every callback runs on the
// frame thread, in the frame's ad step, never inside the call that caused it.

using AdId = uint32_t;  // one ad object; 0 is none. Ids are never reused.
using AdCallback = std::function<void()>;

// An ad request with default settings: no targeting, keywords or extras.
struct AdRequest {};

class MobileAdsSdk {
 public:
  virtual ~MobileAdsSdk() = default;
  virtual void initialize(AdCallback onComplete) = 0;

  // Interstitials: one object per load; released before the next is made.
  virtual AdId createInterstitial(const std::string& adUnitId) = 0;
  virtual void loadInterstitial(AdId ad, const AdRequest& request) = 0;
  virtual bool isInterstitialLoaded(AdId ad) const = 0;  // true only when it can be shown now
  // Returns at once; false when refused (not loaded, or another ad is on screen), and
  // then nothing of the show follows.
  virtual bool showInterstitial(AdId ad) = 0;
  // A shown interstitial released before it is closed still delivers its closed event.
  virtual void releaseInterstitial(AdId ad) = 0;
  virtual void onInterstitialClosed(AdId ad, AdCallback fn) = 0;

  // Rewarded videos: earned comes before closed when the video was watched to the reward.
  virtual AdId createRewarded(const std::string& adUnitId) = 0;
  virtual void loadRewarded(AdId ad, const AdRequest& request) = 0;
  virtual bool isRewardedLoaded(AdId ad) const = 0;
  virtual bool showRewarded(AdId ad) = 0;  // false when refused, as an interstitial's
  virtual void onRewardedFailedToLoad(AdId ad, std::function<void(const std::string& reason)> fn) = 0;
  virtual void onRewardedEarned(AdId ad, AdCallback fn) = 0;
  virtual void onRewardedClosed(AdId ad, AdCallback fn) = 0;
};

enum class ShowResult : uint8_t { Failed, Skipped, Finished };

// The second network reports through a listener object.
class AltAdsListener {
 public:
  virtual ~AltAdsListener() = default;
  virtual void onAltAdsReady(const std::string& placementId) = 0;
  virtual void onAltAdsError(const std::string& message) = 0;
  virtual void onAltAdsStart(const std::string& placementId) = 0;
  virtual void onAltAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

class AltAdsSdk {
 public:
  virtual ~AltAdsSdk() = default;
  // A listener must be removed before it goes.
  virtual void addListener(AltAdsListener* l) = 0;
  virtual void removeListener(AltAdsListener* l) = 0;
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isReady(const std::string& placementId) const = 0;
  // False when refused (not ready, or another ad is on screen). The start and finish of
  // a show are the shown ad's, whatever placement they name.
  virtual bool show(const std::string& placementId) = 0;
};

// The world's two SDKs.
MobileAdsSdk& MobileAds(World& w);
AltAdsSdk& AltAds(World& w);

}  // namespace nh
