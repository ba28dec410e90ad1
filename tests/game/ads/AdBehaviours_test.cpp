// The ad behaviours on "ClickSFX" against the scripted network: what they ask of the
// SDKs and when, which video a continue shows, and the interstitial's debug lines.
#include "ad_rig.h"
#include "game/flow/ContinueScript.h"
#include "game/flow/Fader.h"
#include "game/menus/PauseScript.h"
#include "game/state/Variables.h"

namespace nh::game::testing {
namespace {

using Log = std::vector<std::string>;

TEST(AdmobInitializer, StartsTheSdkAndAsksForTheAdsTwoSecondsLater) {
  AdWorld a(R"({"load": 0.5, "interstitial": {"loads": ["fill"]}, "rewarded": {"loads": ["fill", "fill", "fill"]}})");
  a.clickSfx();
  a.frames(1);
  EXPECT_EQ(a.net.calls(), (Log{"initialize", "alt initialize placeholder-game"}));
  a.seconds(1.9f);
  // One frame and then 114 more at 60 a second come to about 1.92 s, so the log still holds just
  // the two start-up calls.
  EXPECT_EQ(a.net.calls().size(), 2u) << "nothing is asked before 2 s";
  a.seconds(0.2f);
  // Ids count up over both kinds of ad in order of creation: the interstitial takes 1 and the
  // three rewarded videos 2 to 4. The ids expected in the tests below rest on this order.
  EXPECT_EQ(a.callsSince(2), (Log{"create interstitial 1 placeholder-interstitial", "load interstitial 1",
                                  "create rewarded 2 placeholder-rewarded-1", "load rewarded 2",
                                  "create rewarded 3 placeholder-rewarded-2", "load rewarded 3",
                                  "create rewarded 4 placeholder-rewarded-3", "load rewarded 4"}));
  EXPECT_EQ(a.debug, (Log{"Interstitial Requested"}));
  a.seconds(0.6f);
  auto* inter = a.w.find("ClickSFX")->get<AdmobInterstital>();
  auto* video = a.w.find("ClickSFX")->get<AdmobVideo>();
  EXPECT_TRUE(a.ads.isInterstitialLoaded(inter->interstitial));
  for (AdId id : {video->rewardedAd, video->rewardedAd2, video->rewardedAd3}) EXPECT_TRUE(a.ads.isRewardedLoaded(id));
  EXPECT_EQ(a.outcomes.front(), "init");
}

struct SlotCase {
  int continues;
  const char* shown;  // the call that shows a video; empty: none
};

class AdmobVideoSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(AdmobVideoSlot, TheContinuesLeftChooseTheVideo) {
  // Each slot is filled and the second network is ready, so silence for 0, 4 or -1 comes from the
  // count and not from a lack of videos.
  AdWorld a(R"({"load": 0, "rewarded": {"loads": ["fill", "fill", "fill"]}, "alt": {"ready": [true]}})");
  a.clickSfx();
  a.seconds(2.2f);
  // Set after the videos have loaded, which shows that the slot is chosen from the count at the
  // moment of the show.
  Variables::continues = GetParam().continues;
  const size_t before = a.net.calls().size();
  a.w.find("ClickSFX")->get<AdmobVideo>()->ShowRewardedAd();
  const Log calls = a.callsSince(before);
  // The message may use calls.front() because gtest evaluates it only on failure, when the log has
  // an entry.
  if (std::string(GetParam().shown).empty()) EXPECT_TRUE(calls.empty()) << calls.front();
  else EXPECT_EQ(calls, (Log{GetParam().shown}));
}

INSTANTIATE_TEST_SUITE_P(Continues, AdmobVideoSlot,
                         ::testing::Values(SlotCase{3, "show rewarded 2"}, SlotCase{2, "show rewarded 3"},
                                           SlotCase{1, "show rewarded 4"}, SlotCase{0, ""}, SlotCase{4, ""},
                                           SlotCase{-1, ""}));

// With the preferred slot empty, the show falls through to whichever video of the round is loaded,
// here id 4. The second network is ready all along but comes last.
TEST(AdmobVideo, AVideoNotLoadedGivesWayToAnotherOfItsLoadThenToTheSecondNetwork) {
  // continues 3: the first slot, which found no fill; the third is loaded, the second never answered.
  AdWorld a(R"({"load": 0, "rewarded": {"loads": ["nofill", "never", "fill"]}, "alt": {"ready": [true]}})");
  a.clickSfx();
  a.seconds(2.2f);
  size_t before = a.net.calls().size();
  auto* video = a.w.find("ClickSFX")->get<AdmobVideo>();
  video->ShowRewardedAd();
  EXPECT_EQ(a.callsSince(before), (Log{"show rewarded 4"}));
  a.seconds(1.5f);  // it closes (early)
  before = a.net.calls().size();
  video->ShowRewardedAd();
  EXPECT_EQ(a.callsSince(before), (Log{"alt show rewardedVideo"})) << "no video of this load is left";
}

TEST(AdmobVideo, AShowRefusedWhileAnotherAdIsUpCountsAsNothingLoaded) {
  // A show lasts 5 s here, so half a second after the video opens it is still up, while the
  // interstitial is loaded and could otherwise be shown.
  AdWorld a(R"({"load": 0, "show": 5, "interstitial": {"loads": ["fill"]}, "rewarded": {"loads": ["fill", "fill", "fill"]},
                "alt": {"ready": [true]}})");
  a.clickSfx();
  a.seconds(2.2f);
  auto* video = a.w.find("ClickSFX")->get<AdmobVideo>();
  video->ShowRewardedAd();
  a.seconds(0.5f);
  const size_t before = a.net.calls().size();
  a.debug.clear();
  a.w.find("ClickSFX")->get<AdmobInterstital>()->ShowInterstitialOnPause();  // the video is still up
  const Log calls = a.callsSince(before);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "show interstitial 1"), 0) << "the network was not asked to show it";
  EXPECT_EQ(std::count(a.debug.begin(), a.debug.end(), "Interstitial Shown"), 0) << "nor is it said to have been shown";
  const auto fades = a.w.findAllOfType<Fader>();
  ASSERT_EQ(fades.size(), 1u) << "the exit goes on as with nothing loaded";
  EXPECT_EQ(fades[0]->fadeScene, "Main");
}

TEST(AdmobInterstital, EveryShowAttemptAsksForTheNextOneAndSaysSo) {
  AdWorld a(R"({"load": 0, "interstitial": {"loads": ["fill", "nofill"]}})");
  a.clickSfx();
  a.seconds(2.2f);
  auto* inter = a.w.find("ClickSFX")->get<AdmobInterstital>();
  // Kept because the show puts the next request's id into inter->interstitial, and the old ad can
  // then be followed only through this copy.
  const AdId shown = inter->interstitial;
  const size_t before = a.net.calls().size();
  a.debug.clear();
  inter->ShowInterstitial();
  EXPECT_EQ(a.debug, (Log{"Interstitial tried to show", "Interstitial Shown", "Interstitial Requested"}));
  // The release follows the show within the same call. The new ad gets id 5 because the start-up
  // round used 1 to 4, the rewarded videos included though this script does not mention them.
  EXPECT_EQ(a.callsSince(before), (Log{"show interstitial 1", "release interstitial 1", "create interstitial 5 placeholder-interstitial",
                                       "load interstitial 5"}));
  EXPECT_NE(inter->interstitial, shown);
  EXPECT_EQ(a.ads.stateOf(shown), "showing") << "released, and still on screen until it is closed";
  // These 90 frames let the shown ad close and also bring the no-fill answer for id 5, which the
  // last attempt needs.
  a.seconds(1.5f);
  EXPECT_EQ(a.ads.stateOf(shown), "released") << "gone once closed";
  a.debug.clear();
  inter->ShowInterstitial();  // the second found no fill
  // A new request goes out even though nothing was shown, so one missing fill does not end the
  // supply.
  EXPECT_EQ(a.debug, (Log{"Interstitial tried to show", "Interstitial Requested"}));
}

TEST(AdmobInterstital, ThePauseExitShowsOneOrFadesToTheMenu) {
  for (const char* load : {"fill", "nofill"}) {
    SCOPED_TRACE(load);
    AdWorld a(std::string(R"({"load": 0, "interstitial": {"loads": [")") + load + R"("]}})");
    a.clickSfx();
    a.seconds(2.2f);
    const size_t before = a.net.calls().size();
    a.w.find("ClickSFX")->get<AdmobInterstital>()->ShowInterstitialOnPause();
    // front() needs a call in the log, so this relies on the attempt reaching the network even
    // without a fill. A show, when there is one, comes first.
    const bool shown = a.callsSince(before).front() == "show interstitial 1";
    EXPECT_EQ(shown, std::string(load) == "fill");
    const auto fades = a.w.findAllOfType<Fader>();
    if (shown) {
      EXPECT_TRUE(fades.empty()) << "the pause exit has its own fade";
    } else {
      ASSERT_EQ(fades.size(), 1u);
      EXPECT_EQ(fades[0]->fadeScene, "Main");
    }
  }
}

// The shipped stage's pause exit shows the loaded interstitial, unless the run's ad
// switch is off; either way the exit still leaves for the menu.
TEST(AdmobInterstital, TheStagePauseExitShowsOneUnlessAdsAreOff) {
  for (const bool noAds : {false, true}) {
    SCOPED_TRACE(noAds ? "ads off" : "ads on");
    AdWorld a(R"({"load": 0, "interstitial": {"loads": ["fill"]}})");
    ASSERT_TRUE(a.w.loadSceneNow("Stage1")) << ::testing::PrintToString(a.errors());
    a.seconds(2.2f);
    // Switched after the 2.2 s in which the ad loads, so both runs hold a loaded interstitial and
    // differ only in whether the exit shows it.
    ContinueScript::NO_ADS = noAds;
    auto* pause = a.w.find("ControlCam")->findPath("PauseButton")->get<PauseScript>();
    ASSERT_NE(pause, nullptr);
    const size_t before = a.net.calls().size();
    pause->OnPause();
    pause->ExitYes();
    const Log calls = a.callsSince(before);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "show interstitial 1"), noAds ? 0 : 1) << ::testing::PrintToString(calls);
    a.seconds(3);
    EXPECT_EQ(a.w.sceneName(), "Main");
  }
}

}  // namespace
}  // namespace nh::game::testing
