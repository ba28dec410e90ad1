// The world's side of the two ad SDKs: what an ad can do follows from the calls made
// and the outcomes that arrived, callbacks run in the ad step, and outcomes that do
// not fit are error lines.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/ads/ad_system.h"
#include "engine/ads/scripted_network.h"
#include "engine/core/world.h"

namespace nh {
namespace {

using Log = std::vector<std::string>;

// A world with only the ad system; every callback of every ad it makes is logged.
struct AdRig : AltAdsListener {
  World w;
  // Lives inside the world, so it's declared after it: members are initialised in the order they
  // are declared.
  AdSystem& ads = w.system<AdSystem>();
  ScriptedNetwork net;  // only its log of calls is used: nothing is ever advanced
  // The first holds what the callbacks and the listener said, in order. The second joins the
  // world's error lines with the refusals that arrive returns, so a case can count both in one
  // place.
  Log log, errors;
  AdRig() {
    w.setFixedStep(true);
    w.errorSink = [this](const std::string& e) { errors.push_back(e); };
    ads.setNetwork(&net);
    // The second network has no callbacks per ad. Its events come through this listener interface,
    // while watch covers the first network's ads.
    ads.addListener(this);
  }
  // The ad system holds a pointer to this rig, so it's taken out before the rig's members start to
  // go.
  ~AdRig() override { ads.removeListener(this); }

  void watch(AdId id, AdKind k) {
    // The callbacks run in later frames, so each keeps its own copy of the text and none refers to
    // this local. No callback tells of a load that worked; the tests ask loaded() for that.
    const std::string n = std::to_string(id);
    if (k == AdKind::Interstitial) {
      ads.onInterstitialClosed(id, [this, n] { log.push_back("closed " + n); });
    } else {
      ads.onRewardedFailedToLoad(id, [this, n](const std::string& why) { log.push_back("failed " + n + " " + why); });
      ads.onRewardedEarned(id, [this, n] { log.push_back("earned " + n); });
      ads.onRewardedClosed(id, [this, n] { log.push_back("closed " + n); });
    }
  }
  // "!ci"/"!cr" make an interstitial or rewarded ad, "!load N", "!show N", "!release N",
  // "!init", "!alt init", "!alt show P" are calls; anything else is an outcome, which
  // arrives and is delivered by one frame.
  void run(const std::string& step) {
    std::istringstream in(step);
    std::string verb;
    in >> verb;
    // The first character decides: "!show 1" is a call made by the game, "rewarded 1 closed" is
    // news from the network.
    if (verb[0] != '!') {
      // An empty answer means the outcome was taken in. The frame below runs even after a refusal,
      // so every outcome step costs one frame, while the "!" steps run none.
      std::string why = ads.arrive(step);
      if (!why.empty()) errors.push_back(why);
      w.step(1.0f / 60);
      return;
    }
    std::string arg;
    in >> arg;
    // A step without a number, such as "!init" or "!ci", gives 0 here, and no ad has that number.
    const AdId id = AdId(std::atoi(arg.c_str()));
    // Asking for a number that isn't in the map adds it, so steps without an ad leave an entry for
    // 0. Loops over the map then ask about ad 0 too and rely on it not being loaded.
    const bool inter = kinds[id] == AdKind::Interstitial;
    if (verb == "!ci" || verb == "!cr") {
      const AdKind k = verb == "!ci" ? AdKind::Interstitial : AdKind::Rewarded;
      // The ad system gives out the numbers. Both kinds share one count from 1: after "!ci" and
      // "!cr" the interstitial is 1 and the rewarded ad is 2, which is what the later steps of a
      // case name.
      const AdId made = k == AdKind::Interstitial ? ads.createInterstitial("unit-i") : ads.createRewarded("unit-r");
      kinds[made] = k;
      // Set right at creation, before an outcome for the ad can arrive, so the log misses nothing.
      watch(made, k);
    } else if (verb == "!load") {
      inter ? ads.loadInterstitial(id, {}) : ads.loadRewarded(id, {});
    } else if (verb == "!show") {
      inter ? ads.showInterstitial(id) : ads.showRewarded(id);
    } else if (verb == "!release") {
      // Interstitials only; a case that releases has to make its ad with "!ci".
      ads.releaseInterstitial(id);
    } else if (verb == "!init") {
      ads.initialize([this] { log.push_back("init done"); });
    } else if (verb == "!alt") {
      // The ad system is the entry point of both SDKs and also has an initialize that takes a
      // callback. The cast picks the second SDK's own. The true turns on its test mode, which the
      // network's log shows as "alt initialize game-1 test".
      if (arg == "init") static_cast<AltAdsSdk&>(ads).initialize("game-1", true);
      else {
        std::string p;
        in >> p;
        // The result is dropped. A case sees a refused show by what follows: the network's "alt
        // start" is then an outcome that doesn't fit.
        ads.show(p);
      }
    }
  }
  bool loaded(AdId id) {
    return kinds[id] == AdKind::Interstitial ? ads.isInterstitialLoaded(id) : ads.isRewardedLoaded(id);
  }

  // Each event gets its own first word, so one log can hold the listener's events and the ads'
  // callbacks in the order they ran.
  void onAltAdsReady(const std::string& p) override { log.push_back("ready " + p); }
  void onAltAdsError(const std::string& m) override { log.push_back("error " + m); }
  void onAltAdsStart(const std::string& p) override { log.push_back("start " + p); }
  void onAltAdsFinish(const std::string& p, ShowResult r) override { log.push_back("finish " + p + " " + ShowResultName(r)); }

  // The system's functions differ by kind, so the rig remembers which kind each number has. The
  // map is sorted, so the list of loaded ads comes out in rising order, as the cases write it.
  std::map<AdId, AdKind> kinds;
};

struct OrderCase {
  const char* name;
  std::vector<std::string> steps;
  Log log;                   // callbacks, in order
  std::vector<AdId> loaded;  // the ads loaded at the end
  std::string state1;        // what ad 1 is at the end
  std::string error;         // part of the one error line, if any
};

// GoogleTest finds this by its argument's type and prints the case's name when a test fails, in
// place of the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class AdOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(AdOrder, CallbacksAndStateFollowTheOutcomes) {
  const OrderCase& c = GetParam();
  AdRig r;
  for (auto& s : c.steps) r.run(s);
  EXPECT_EQ(r.log, c.log);
  std::vector<AdId> loaded;
  for (auto& [id, k] : r.kinds)
    if (r.loaded(id)) loaded.push_back(id);
  EXPECT_EQ(loaded, c.loaded);
  // An empty state means that the case makes no ad 1 to ask about, as with the cases of the second
  // network alone.
  if (!std::string(c.state1).empty()) {
    EXPECT_EQ(r.ads.stateOf(1), c.state1);
  }
  if (std::string(c.error).empty()) {
    // The message is built only when the check fails, so front() isn't called on an empty list.
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  } else {
    // Exactly one line: an outcome that doesn't fit must neither pass in silence nor be reported
    // twice. The test stops here otherwise, as the next line reads errors[0].
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
  }
}

// A refused show adds no error line: with ad 1 up, "!show 2" leaves ad 2 loaded and the error list
// empty. A load that is answered after its ad was released is dropped just as quietly. Errors come
// from outcomes that contradict the state: a reward for an ad not on screen, the wrong kind, a
// number not given out, or news before the initialise call.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdOrder,
    ::testing::Values(
        OrderCase{"interstitialLoadsShowsCloses",
                  {"!ci", "!load 1", "interstitial 1 loaded", "!show 1", "interstitial 1 closed"},
                  {"closed 1"}, {}, "closed", ""},
        OrderCase{"loadedOnlyOnceTheOutcomeCame", {"!ci", "!load 1", "!ci", "!load 2", "interstitial 2 loaded"}, {}, {2},
                  "loading", ""},
        OrderCase{"notLoadedIsNotShown", {"!ci", "!load 1", "!show 1"}, {}, {}, "loading", ""},
        OrderCase{"releasedWhileShownStillCloses",
                  {"!ci", "!load 1", "interstitial 1 loaded", "!show 1", "!release 1", "!ci", "interstitial 1 closed"},
                  {"closed 1"}, {}, "released", ""},
        OrderCase{"releasedBeforeItsLoadAnswered", {"!ci", "!load 1", "!release 1", "interstitial 1 loaded"}, {}, {},
                  "released", ""},
        OrderCase{"rewardedWatchedToTheReward",
                  {"!cr", "!load 1", "rewarded 1 loaded", "!show 1", "rewarded 1 earned", "rewarded 1 closed"},
                  {"earned 1", "closed 1"}, {}, "closed", ""},
        OrderCase{"rewardedClosedEarly", {"!cr", "!load 1", "rewarded 1 loaded", "!show 1", "rewarded 1 closed"},
                  {"closed 1"}, {}, "closed", ""},
        OrderCase{"rewardedFailsToLoad", {"!cr", "!load 1", "rewarded 1 failed no fill"}, {"failed 1 no fill"}, {}, "failed",
                  ""},
        OrderCase{"oneFullScreenAdAtATime",
                  {"!cr", "!cr", "!load 1", "!load 2", "rewarded 1 loaded", "rewarded 2 loaded", "!show 1", "!show 2"}, {},
                  {2}, "showing", ""},
        OrderCase{"earnedWhenNotShowing", {"!cr", "!load 1", "rewarded 1 loaded", "rewarded 1 earned"}, {}, {1}, "loaded",
                  "not showing"},
        OrderCase{"outcomeOfTheOtherKind", {"!ci", "!load 1", "rewarded 1 loaded"}, {}, {}, "loading",
                  "is an interstitial ad"},
        OrderCase{"outcomeForNoAdMade", {"!ci", "interstitial 2 loaded"}, {}, {}, "made", "no interstitial ad 2 was made"},
        OrderCase{"initialiseCompletes", {"!init", "init"}, {"init done"}, {}, "", ""},
        OrderCase{"completionWithoutInitialise", {"init"}, {}, {}, "", "not initialised"},
        OrderCase{"secondNetworkReadyShowFinish",
                  {"!alt init", "alt ready rewardedVideo", "!alt show rewardedVideo", "alt start rewardedVideo",
                   "alt finish rewardedVideo skipped"},
                  {"ready rewardedVideo", "start rewardedVideo", "finish rewardedVideo skipped"}, {}, "", ""},
        OrderCase{"secondNetworkErrorReachesTheListener", {"!alt init", "alt error no fill here"}, {"error no fill here"}, {},
                  "", ""},
        OrderCase{"secondNetworkNotReadyIsNotShown", {"!alt init", "!alt show rewardedVideo", "alt start rewardedVideo"}, {},
                  {}, "", "not showing"},
        OrderCase{"secondNetworkBeforeItsStart", {"alt ready rewardedVideo"}, {}, {}, "", "not initialised"},
        // The shown video's finish, whatever placement the network names it by.
        OrderCase{"secondNetworkFinishNamesAnotherPlacement",
                  {"!alt init", "alt ready rewardedVideo", "!alt show rewardedVideo", "alt start video", "alt finish video finished"},
                  {"ready rewardedVideo", "start video", "finish video finished"}, {}, "", ""},
        // Only the network that showed pays: its finish while the other's video is up is refused.
        OrderCase{"secondNetworkFinishWhileTheFirstNetworksVideoIsUp",
                  {"!cr", "!load 1", "rewarded 1 loaded", "!alt init", "!show 1", "alt finish rewardedVideo finished"}, {}, {},
                  "showing", "not showing"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(AdSystem, CallsReachTheNetworkAndNothingRunsInsideThem) {
  AdRig r;
  for (const char* s : {"!ci", "!load 1", "interstitial 1 loaded", "!show 1", "!release 1", "!alt init"}) r.run(s);
  // The network's log holds the calls alone, not the outcomes fed in between. The release is
  // passed on even though the ad is still on screen.
  EXPECT_EQ(r.net.calls(), (Log{"create interstitial 1 unit-i", "load interstitial 1", "show interstitial 1",
                                "release interstitial 1", "alt initialize game-1 test"}));
  // An outcome that has arrived waits for the ad step.
  r.ads.arrive("interstitial 1 closed");
  // Handed over directly because run would also step the world, and the wait between arrival and
  // callback is what is tested.
  EXPECT_TRUE(r.log.empty());
  r.w.step(1.0f / 60);
  EXPECT_EQ(r.log, (Log{"closed 1"}));
}

TEST(AdSystem, AShowThatCannotHappenSaysSo) {
  AdRig r;
  // Ad 1 is the interstitial and ad 2 the rewarded one. After these steps ad 1 and the second
  // network are ready to show, while ad 2 is still loading.
  for (const char* s : {"!ci", "!cr", "!load 1", "!load 2", "interstitial 1 loaded", "!alt init", "alt ready rewardedVideo"}) r.run(s);
  EXPECT_FALSE(r.ads.showRewarded(2)) << "not loaded";
  r.run("rewarded 2 loaded");
  EXPECT_TRUE(r.ads.showRewarded(2));
  // The screen is shared by both SDKs, so one video blocks the other kind and the second network
  // alike.
  EXPECT_FALSE(r.ads.showInterstitial(1)) << "the video is up";
  EXPECT_FALSE(r.ads.show("rewardedVideo")) << "the video is up";
  EXPECT_EQ(r.ads.stateOf(1), "loaded") << "a refused show leaves the ad as it was";
  EXPECT_TRUE(r.ads.isReady("rewardedVideo"));
  // The close alone frees the screen, with no reward before it. The second network's video is
  // still ready, so the same call that was refused above now works.
  r.run("rewarded 2 closed");
  EXPECT_TRUE(r.ads.show("rewardedVideo"));
}

TEST(AdSystem, WithoutANetworkTheCallsGoNowhereAndTheOutcomesStillCount) {
  AdRig r;
  r.ads.setNetwork(nullptr);
  // The outcome is accepted because the ad's state follows the calls made to the system, whether
  // or not a network heard them.
  for (const char* s : {"!cr", "!load 1", "rewarded 1 loaded"}) r.run(s);
  EXPECT_TRUE(r.loaded(1));
  EXPECT_TRUE(r.net.calls().empty());
}

TEST(AdSystem, ARemovedListenerHearsNothing) {
  AdRig r;
  r.run("!alt init");
  // The rig's destructor removes the listener once more, so removing one that is already gone has
  // to do no harm.
  r.ads.removeListener(&r);
  r.run("alt ready rewardedVideo");
  EXPECT_TRUE(r.log.empty());
  // The outcome was still taken in: the listener is only told about the state and doesn't hold it.
  EXPECT_TRUE(r.ads.isReady("rewardedVideo"));
}

struct ParseCase {
  const char* line;
  const char* error;  // empty: it parses and prints back the same
};

class AdOutcomeText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AdOutcomeText, ParsesAndPrintsBackOrSaysWhy) {
  AdOutcome o;
  std::string why;
  const bool ok = AdOutcome::Parse(GetParam().line, o, why);
  if (std::string(GetParam().error).empty()) {
    ASSERT_TRUE(ok) << why;
    // Printing back the same text shows that no part was lost in the parse, including the spaces
    // inside a reason such as "no fill".
    EXPECT_EQ(o.toText(), GetParam().line);
  } else {
    EXPECT_FALSE(ok);
    EXPECT_NE(why.find(GetParam().error), std::string::npos) << why;
  }
}

// Ad numbers start at 1, so 0 is refused like a word. The reason after "failed" may be left out.
// "earned" belongs to rewarded ads only, and the words after a complete outcome are refused rather
// than ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, AdOutcomeText,
    ::testing::Values(ParseCase{"init", ""}, ParseCase{"interstitial 3 loaded", ""}, ParseCase{"interstitial 3 closed", ""},
                      ParseCase{"rewarded 12 failed no fill", ""}, ParseCase{"rewarded 1 failed", ""},
                      ParseCase{"rewarded 2 earned", ""}, ParseCase{"alt ready rewardedVideo", ""},
                      ParseCase{"alt error Placement not ready", ""}, ParseCase{"alt start rewardedVideo", ""},
                      ParseCase{"alt finish rewardedVideo skipped", ""}, ParseCase{"alt finish v failed", ""},
                      ParseCase{"closed", "starts with init"}, ParseCase{"init now", "nothing after"},
                      ParseCase{"rewarded 0 loaded", "ad number"}, ParseCase{"rewarded x loaded", "ad number"},
                      ParseCase{"interstitial 1 earned", "one of loaded, failed, closed"},
                      ParseCase{"rewarded 1 loaded twice", "nothing after"}, ParseCase{"alt finish v maybe", "result"},
                      ParseCase{"alt ready", "needs a placement"}, ParseCase{"alt wave v", "one of ready"}));

}  // namespace
}  // namespace nh
