/*
 * Keeps the state of every ad the game made and stands between the game's calls and the network's
 * answers. A call such as a show checks and changes the ad's state at once, then goes out through
 * send. An answer comes back as a text line through arrive, waits in queue_, and reaches deliver
 * when adPhase runs. deliver refuses what does not fit the current state, and changes the state
 * before it runs handlers or listeners. Both SDKs share one screen, which anythingShowing guards.
 */
#include "engine/ads/ad_system.h"

#include <algorithm>

#include "engine/ads/ad_network.h"
#include "engine/core/world.h"

namespace nh {

// Both accessors return the same AdSystem, so the two SDKs see each other's shown ads.
MobileAdsSdk& MobileAds(World& w) { return w.system<AdSystem>(); }
AltAdsSdk& AltAds(World& w) { return w.system<AdSystem>(); }

// Checks only the form of the line and that its id was handed out; whether it fits the ad's state
// is left to deliver. With two ads made, an outcome for ad 3 is refused here, while one for ad 1
// is queued even if ad 1 has been released.
std::string AdSystem::arrive(const std::string& line) {
  AdOutcome o;
  std::string why;
  if (!AdOutcome::Parse(line, o, why)) return "ad outcome \"" + line + "\": " + why;
  if (o.ad > lastId_) return "ad outcome \"" + line + "\": no " + AdKindName(o.kind) + " ad " + std::to_string(o.ad) + " was made";
  queue_.push_back(std::move(o));
  return {};
}

void AdSystem::adPhase(World&) {
  // Handlers may make new ads and call the network; what they cause arrives later.
  std::vector<AdOutcome> q = std::move(queue_);
  // The loop below walks q, so an outcome that arrives during delivery goes into queue_ without
  // disturbing the iteration and waits for the next ad step.
  queue_.clear();
  for (const AdOutcome& o : q) {
    std::string why = deliver(o);
    // A refused outcome is reported and the rest of the batch is still delivered.
    if (!why.empty()) w_.reportError("ad outcome \"" + o.toText() + "\": " + why);
  }
}

namespace {
// Indexed by the value of State, so the names must stay in the enum's order: Loaded is 2 and gives
// "loaded".
const char* StateName(int s) {
  static const char* names[] = {"made", "loading", "loaded", "failed", "showing", "closed"};
  return names[s];
}
}  // namespace

// An ad released while on screen is still in the map and reads "showing" until its closed event.
// With lastId_ at 3, an erased ad 2 gives "released" and ad 4 gives "none".
std::string AdSystem::stateOf(AdId ad) const {
  auto it = ads_.find(ad);
  if (it != ads_.end()) return StateName(int(it->second.state));
  return ad != 0 && ad <= lastId_ ? "released" : "none";
}

std::string AdSystem::deliver(const AdOutcome& o) {
  using W = AdOutcome::What;
  switch (o.what) {
    case W::Initialized: {
      if (initDone_.empty()) return "the ads SDK was not initialised";
      // Each Initialized outcome completes the oldest waiting call. The callback leaves the list
      // before it runs, so it may call initialize again.
      AdCallback done = std::move(initDone_.front());
      initDone_.erase(initDone_.begin());
      if (done) done();
      return {};
    }
    case W::Loaded:
    case W::Failed:
    case W::Earned:
    case W::Closed: {
      auto it = ads_.find(o.ad);
      if (it == ads_.end()) return {};  // released: what comes for it is dropped
      Ad& ad = it->second;
      if (ad.kind != o.kind) return std::string("ad ") + std::to_string(o.ad) + " is an " + AdKindName(ad.kind) + " ad";
      if (o.what == W::Loaded || o.what == W::Failed) {
        // Only a loading ad takes a load's answer, so a second answer to one load is reported and
        // runs no handler twice.
        if (ad.state != State::Loading) return std::string("the ad is ") + StateName(int(ad.state)) + ", not loading";
        ad.state = o.what == W::Loaded ? State::Loaded : State::Failed;
        if (o.what == W::Failed) {
          auto handlers = ad.failed;  // a handler may touch this ad
          for (auto& h : handlers)
            if (h) h(o.text);
        }
        return {};
      }
      if (ad.state != State::Showing) return std::string("the ad is ") + StateName(int(ad.state)) + ", not showing";
      if (o.what == W::Earned) {
        // Earning leaves the ad in Showing, since its closed event is still to come. An Earned
        // that came after Closed would be refused by the check above.
        auto handlers = ad.earned;
        for (auto& h : handlers)
          if (h) h();
        return {};
      }
      ad.state = State::Closed;
      // Copied before the erase below, which destroys the ad and its handler lists. The state is
      // already Closed when the handlers run, so one of them can show another ad at once.
      auto handlers = ad.closed;
      if (ad.released) ads_.erase(it);  // its last event: the object goes with it
      for (auto& h : handlers)
        if (h) h();
      return {};
    }
    case W::AltReady:
    case W::AltError:
    case W::AltStart:
    case W::AltFinish: {
      if (!altInit_) return "the second network was not initialised";
      // The placement stays ready until show uses it up; a repeated ready changes nothing.
      if (o.what == W::AltReady) altReady_.insert(o.text);
      if (o.what == W::AltStart || o.what == W::AltFinish) {
        // The network may name the shown ad by another placement than the one asked
        // for: a start or finish is the shown ad's. With nothing shown it pays nobody.
        if (altShowing_.empty()) return "the second network is not showing anything";
        // Cleared before the listeners hear of it, so a listener can show the next ad from inside
        // its finish event.
        if (o.what == W::AltFinish) altShowing_.clear();
      }
      auto listeners = listeners_;  // a listener may remove itself
      for (AltAdsListener* l : listeners) {
        // Looks the pointer up in the live list before using it: a listener removed by an earlier
        // one is skipped and never dereferenced. One added during this loop first hears the next
        // outcome.
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        switch (o.what) {
          case W::AltReady: l->onAltAdsReady(o.text); break;
          case W::AltError: l->onAltAdsError(o.text); break;
          case W::AltStart: l->onAltAdsStart(o.text); break;
          default: l->onAltAdsFinish(o.text, o.result); break;
        }
      }
      return {};
    }
  }
  return "unknown outcome";
}

// Without a network the state changes made by the caller still stand; only the call itself is
// dropped.
void AdSystem::send(AdCall c) {
  if (network_) network_->call(c);
}

// ---- the mobile ads SDK ----

void AdSystem::initialize(AdCallback onComplete) {
  initDone_.push_back(std::move(onComplete));
  send({});
}

AdId AdSystem::create(AdKind k, const std::string& unit) {
  // Ids start at 1 and are not reused, so 0 can mean no ad and a late outcome cannot hit a newer
  // ad.
  const AdId id = ++lastId_;
  Ad& ad = ads_[id];
  ad.kind = k;
  ad.unit = unit;
  AdCall c;
  c.op = AdCall::Op::Create;
  c.kind = k;
  c.ad = id;
  c.text = unit;
  send(std::move(c));
  return id;
}

// Gives null for an unknown id, the wrong kind or a released ad, which is how the public methods
// come to ignore such ids.
AdSystem::Ad* AdSystem::find(AdId ad, AdKind k) {
  auto it = ads_.find(ad);
  return it != ads_.end() && it->second.kind == k && !it->second.released ? &it->second : nullptr;
}

// The cast is sound because the other overload only reads.
const AdSystem::Ad* AdSystem::find(AdId ad, AdKind k) const { return const_cast<AdSystem*>(this)->find(ad, k); }

void AdSystem::load(AdId id, AdKind k) {
  Ad* ad = find(id, k);
  // Any state but Showing may load again. A loaded ad goes back to Loading and cannot be shown
  // until the new answer comes.
  if (!ad || ad->state == State::Showing) return;
  ad->state = State::Loading;
  AdCall c;
  c.op = AdCall::Op::Load;
  c.kind = k;
  c.ad = id;
  send(std::move(c));
}

bool AdSystem::anythingShowing() const {
  if (!altShowing_.empty()) return true;
  // Released ads count too: one still on screen keeps the screen taken until it closes.
  return std::any_of(ads_.begin(), ads_.end(), [](auto& p) { return p.second.state == State::Showing; });
}

bool AdSystem::showAd(AdId id, AdKind k) {
  Ad* ad = find(id, k);
  // One full-screen ad at a time, as on a phone: a second show finds the screen taken.
  if (!ad || ad->state != State::Loaded || anythingShowing()) return false;
  // Showing uses up the load, so the ad must be loaded again before its next show. True means the
  // show was accepted, not that it was watched.
  ad->state = State::Showing;
  AdCall c;
  c.op = AdCall::Op::Show;
  c.kind = k;
  c.ad = id;
  send(std::move(c));
  return true;
}

AdId AdSystem::createInterstitial(const std::string& unit) { return create(AdKind::Interstitial, unit); }
void AdSystem::loadInterstitial(AdId ad, const AdRequest&) { load(ad, AdKind::Interstitial); }
bool AdSystem::isInterstitialLoaded(AdId ad) const {
  const Ad* a = find(ad, AdKind::Interstitial);
  return a && a->state == State::Loaded;
}
bool AdSystem::showInterstitial(AdId ad) { return showAd(ad, AdKind::Interstitial); }

void AdSystem::releaseInterstitial(AdId id) {
  Ad* ad = find(id, AdKind::Interstitial);
  if (!ad) return;
  AdCall c;
  c.op = AdCall::Op::Release;
  c.kind = AdKind::Interstitial;
  c.ad = id;
  send(std::move(c));
  // On screen it stays, and its closed event still comes; nothing else of it does.
  if (ad->state == State::Showing) {
    ad->released = true;
    ad->earned.clear();
    ad->failed.clear();
  } else {
    // An ad that is not on screen goes at once, and its closed handlers never run.
    ads_.erase(id);
  }
}

// Handlers add up, run in the order they were added and stay for later shows of the same ad. For
// an id that find refuses, the handler is dropped.
void AdSystem::onInterstitialClosed(AdId id, AdCallback fn) {
  if (Ad* ad = find(id, AdKind::Interstitial)) ad->closed.push_back(std::move(fn));
}

AdId AdSystem::createRewarded(const std::string& unit) { return create(AdKind::Rewarded, unit); }
void AdSystem::loadRewarded(AdId ad, const AdRequest&) { load(ad, AdKind::Rewarded); }
bool AdSystem::isRewardedLoaded(AdId ad) const {
  const Ad* a = find(ad, AdKind::Rewarded);
  return a && a->state == State::Loaded;
}
bool AdSystem::showRewarded(AdId ad) { return showAd(ad, AdKind::Rewarded); }
void AdSystem::onRewardedFailedToLoad(AdId id, std::function<void(const std::string&)> fn) {
  if (Ad* ad = find(id, AdKind::Rewarded)) ad->failed.push_back(std::move(fn));
}
void AdSystem::onRewardedEarned(AdId id, AdCallback fn) {
  if (Ad* ad = find(id, AdKind::Rewarded)) ad->earned.push_back(std::move(fn));
}
void AdSystem::onRewardedClosed(AdId id, AdCallback fn) {
  if (Ad* ad = find(id, AdKind::Rewarded)) ad->closed.push_back(std::move(fn));
}

// ---- the second network ----

void AdSystem::addListener(AltAdsListener* l) {
  // Null and repeated pointers are ignored, so a listener hears each event once however often it
  // was added.
  if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void AdSystem::removeListener(AltAdsListener* l) { std::erase(listeners_, l); }

void AdSystem::initialize(const std::string& gameId, bool testMode) {
  // Until this is set, deliver refuses all outcomes of the second network.
  altInit_ = true;
  AdCall c;
  c.op = AdCall::Op::AltInitialize;
  c.text = gameId;
  c.testMode = testMode;
  send(std::move(c));
}

bool AdSystem::isReady(const std::string& placement) const { return altReady_.count(placement) > 0; }

bool AdSystem::show(const std::string& placement) {
  // A show refused because the screen is taken leaves the placement ready, so the game can try
  // again later.
  if (!altReady_.count(placement) || anythingShowing()) return false;
  altReady_.erase(placement);
  altShowing_ = placement;
  AdCall c;
  c.op = AdCall::Op::AltShow;
  c.text = placement;
  send(std::move(c));
  return true;
}

}  // namespace nh
