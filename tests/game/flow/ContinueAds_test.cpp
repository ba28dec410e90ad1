// The continue screen with the ad behaviours: the shipped "Continue" scene and a
// ClickSFX as the stages have it, against the scripted network. One row per ordering
// of outcomes, and where the run goes from there.
#include "engine/core/dump.h"
#include "engine/ui/ui.h"
#include "game/ads/ad_rig.h"
#include "game/flow/ContinueScript.h"
#include "game/state/Variables.h"

namespace nh::game::testing {
namespace {

using Log = std::vector<std::string>;

// A path that finds nothing counts as not shown, so an EXPECT_FALSE on this also holds for a
// misspelt path or a removed entity.
bool Shown(World& w, const char* path) {
  Entity* e = FindByNameOrPath(w, path);
  return e && e->activeInHierarchy();
}

// The Button has to sit on the named entity itself. A missing entity, an inactive one and one
// without a Button all give false.
bool Usable(World& w, const char* path) {
  Entity* e = FindByNameOrPath(w, path);
  Button* b = e ? e->get<Button>() : nullptr;
  return e && e->activeInHierarchy() && b && b->interactable;
}

// A run on the continue screen: the stage's ClickSFX has had beforeScreen seconds for
// its ads, the run's persistent entities are there, the stage lost was "BareStage".
struct ContinueRig : AdWorld {
  // Length of the network's call log at the latest press. It stays 0 when a row presses nothing,
  // so showsSincePress then covers the whole log.
  size_t mark = 0;
  // The order matters here. The ClickSFX exist before the wait, so their ads load on stage time
  // and carry on into the screen; with a 0.1 s wait and a 3 s load, the answer arrives while the
  // screen is up. The check is an EXPECT because gtest's ASSERT macros return from the function
  // and cannot be used in a constructor.
  explicit ContinueRig(const std::string& script, int continues = 3, float beforeScreen = 2.5f, int clickSounds = 1)
      : AdWorld(script) {
    Variables::continues = continues;
    Variables::Score = 4321;
    for (int i = 0; i < clickSounds; ++i) clickSfx();
    // Persistent, so that they outlast the load of "Continue". The tests later take their absence
    // as the sign that the run has ended.
    for (const char* name : {"ControlCam", "VarHandler"}) w.create(name)->markPersistent();
    seconds(beforeScreen);
    Variables::Lives = 0;
    ContinueScript::Stage = "BareStage";
    EXPECT_TRUE(w.loadSceneNow("Continue")) << ::testing::PrintToString(errors());
  }
  // Looked up anew on each call, because a test may load "Continue" a second time. It needs a
  // Header in the current world.
  ContinueScript& screen() { return *w.find("Header")->get<ContinueScript>(); }
  // The mark is taken before the call, so a show made inside ContinueYes or ContinueNo is still
  // counted. The script is called directly, which leaves the button's interactable state out of
  // it. Anything but "yes" means no.
  void press(const std::string& what) {
    mark = net.calls().size();
    if (what == "yes") screen().ContinueYes();
    else screen().ContinueNo();
  }
  // Keeps the calls that begin with "show" or "alt show", in their order; rfind with position 0 is
  // a starts-with test. Load requests and other calls drop out, so the rows need not list them.
  Log showsSincePress() const {
    Log out;
    for (auto& c : callsSince(mark))
      if (c.rfind("show", 0) == 0 || c.rfind("alt show", 0) == 0) out.push_back(c);
    return out;
  }
};

// Each value picks one block of checks in the switch of the parameterised test.
enum class Result { Reward, RunEnds, Notice, Stays };

struct Row {
  const char* name;
  const char* script;
  // Also decides which video the press asks for: with 3, 2 and 1 left it is the first, second and
  // third entry of the script's rewarded "loads". A row that wants an empty slot therefore puts
  // its "nofill" at the matching place, such as second for 2 continues.
  int continues;
  // Decides where a load result lands. After 2.5 s a 0.2 s load has already failed, and the screen
  // ignores it; after 0.1 s a 3 s load fails about 2.9 s into the screen and ends the run.
  float beforeScreen;  // seconds from ClickSFX's first frame to the screen
  const char* press;   // "yes", "no", or "" (only wait)
  Result result;
  // Compared whole and in order, so an empty list means that no ad may be shown at all.
  Log shows;           // what the network was asked to show after the press
};
// gtest finds this by argument-dependent lookup, so it has to stay in Row's namespace; without it
// a failing row would be printed as raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class ContinueWithAds : public ::testing::TestWithParam<Row> {};

TEST_P(ContinueWithAds, EachOrderingOfOutcomesEndsWhereItShould) {
  const Row& r = GetParam();
  ContinueRig c(r.script, r.continues, r.beforeScreen);
  c.seconds(2);  // the buttons have come
  if (*r.press) c.press(r.press);
  // Has to outlast the longest video in the rows, 2 s, and leave time for whatever follows its
  // closing.
  c.seconds(4);
  EXPECT_EQ(c.showsSincePress(), r.shows);
  switch (r.result) {
    case Result::Reward:
      EXPECT_EQ(c.scenes, Log{"BareStage"}) << "the lost stage again, and nothing else";
      EXPECT_EQ(Variables::continues, r.continues - 1);
      EXPECT_EQ(Variables::Lives, 3) << "4 on the continue, then the stage's first ship";
      EXPECT_TRUE(c.w.find("VarHandler")) << "the run goes on";
      // The store starts without a score, so 0 shows that the 4321 was not entered.
      EXPECT_EQ(c.settings.GetInt("Highscore"), 0) << "nor has the run ended";
      break;
    case Result::RunEnds:
      EXPECT_EQ(c.scenes, Log{"Main"});
      EXPECT_EQ(Variables::continues, r.continues);
      EXPECT_EQ(c.settings.GetInt("Highscore"), 4321) << "the score went to the table";
      EXPECT_FALSE(c.w.find("VarHandler"));
      EXPECT_FALSE(c.w.find("ControlCam"));
      break;
    case Result::Notice:
      // The streamed front() is evaluated only when the check fails, which is when the list has an
      // entry, so it does not read an empty list.
      EXPECT_TRUE(c.scenes.empty()) << c.scenes.front();
      EXPECT_TRUE(Shown(c.w, "ContinueCanvas/NoAd Notice"));
      EXPECT_FALSE(Shown(c.w, "ContinueCanvas/YesButton"));
      EXPECT_FALSE(Shown(c.w, "ContinueCanvas/NoButton"));
      EXPECT_TRUE(Usable(c.w, "ContinueCanvas/NoAd Notice/Yes")) << "the notice's own button leads out";
      break;
    case Result::Stays:
      EXPECT_TRUE(c.scenes.empty()) << c.scenes.front();
      // Pressing yes alone costs nothing: a video closed early leaves the count as it was.
      EXPECT_EQ(Variables::continues, r.continues);
      EXPECT_TRUE(Usable(c.w, "ContinueCanvas/YesButton"));
      EXPECT_TRUE(Usable(c.w, "ContinueCanvas/NoButton"));
      break;
  }
}

// Every ad fills; a video runs 2 s, watched to its reward.
constexpr const char* kAllFill = R"({"load": 0.2, "show": 2, "interstitial": {"loads": ["fill", "fill"]},
    "rewarded": {"loads": ["fill", "fill", "fill"], "shows": ["earned"]}})";

INSTANTIATE_TEST_SUITE_P(
    Orderings, ContinueWithAds,
    ::testing::Values(
        Row{"firstVideoWatched", kAllFill, 3, 2.5f, "yes", Result::Reward, {"show rewarded 2"}},
        Row{"secondVideoWatched", kAllFill, 2, 2.5f, "yes", Result::Reward, {"show rewarded 3"}},
        // Paid out 1.5 s after the screen's own time ran out: the run-end step waits for the load.
        Row{"lastContinueUsed", kAllFill, 1, 2.5f, "yes", Result::Reward, {"show rewarded 4"}},
        Row{"videoClosedEarly", R"({"load": 0.2, "show": 1, "rewarded": {"loads": ["fill", "fill", "fill"], "shows": ["closed"]}})",
            3, 2.5f, "yes", Result::Stays, {"show rewarded 2"}},
        Row{"slotsEmptySecondNetworkFinished",
            R"({"load": 0.2, "show": 1, "rewarded": {"loads": ["nofill", "nofill", "nofill"]}, "alt": {"ready": [true], "shows": ["finished"]}})",
            3, 2.5f, "yes", Result::Reward, {"alt show rewardedVideo"}},
        Row{"slotEmptyAnotherOfTheLoadShown",
            R"({"load": 0.2, "show": 1, "rewarded": {"loads": ["nofill", "fill", "fill"], "shows": ["earned"]}, "alt": {"ready": [true]}})",
            3, 2.5f, "yes", Result::Reward, {"show rewarded 3"}},
        Row{"secondNetworkFinishNamesAnotherPlacement",
            R"({"load": 0.2, "show": 1, "rewarded": {"loads": ["nofill", "nofill", "nofill"]},
                "alt": {"reports": "video", "ready": [true], "shows": ["finished"]}})",
            3, 2.5f, "yes", Result::Reward, {"alt show rewardedVideo"}},
        // Skipped or failed, the second network's video leaves the offer standing, as a
        // first-network video closed early does: the run ends only by the player's No.
        Row{"secondNetworkSkippedReturnsToTheOffer",
            R"({"load": 0.2, "show": 1, "interstitial": {"loads": ["fill"]}, "rewarded": {"loads": ["nofill", "nofill", "nofill"]}, "alt": {"ready": [true], "shows": ["skipped"]}})",
            2, 2.5f, "yes", Result::Stays, {"alt show rewardedVideo"}},
        Row{"secondNetworkFailedReturnsToTheOffer",
            R"({"load": 0.2, "show": 1, "rewarded": {"loads": ["nofill", "nofill", "nofill"]}, "alt": {"ready": [true], "shows": ["failed"]}})",
            1, 2.5f, "yes", Result::Stays, {"alt show rewardedVideo"}},
        Row{"neitherNetworkReady", R"({"load": 0.2, "rewarded": {"loads": ["never", "never", "never"]}, "alt": {"ready": [false]}})",
            3, 2.5f, "yes", Result::Notice, {}},
        Row{"failedToLoadElsewhereIsIgnored", R"({"load": 0.2, "rewarded": {"loads": ["fail", "fail", "fail"]}})", 3, 2.5f, "",
            Result::Stays, {}},
        Row{"failedToLoadElsewhereThenYesShowsTheNotice", R"({"load": 0.2, "rewarded": {"loads": ["fail", "fail", "fail"]}})", 3,
            2.5f, "yes", Result::Notice, {}},
        // A failed load only narrows what Yes can show; the offer waits for the player.
        Row{"failedToLoadOnTheScreenLeavesTheOffer",
            R"({"load": 3, "interstitial": {"loads": ["nofill"]}, "rewarded": {"loads": ["fail", "fill", "fill"]}})", 3, 0.1f, "",
            Result::Stays, {}},
        Row{"refusedWithAnInterstitial", kAllFill, 3, 2.5f, "no", Result::RunEnds, {"show interstitial 1"}},
        Row{"refusedWithoutAnInterstitial", R"({"load": 0.2, "interstitial": {"loads": ["nofill"]}})", 3, 2.5f, "no",
            Result::RunEnds, {}},
        Row{"noContinueLeft", kAllFill, 0, 2.5f, "", Result::RunEnds, {}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ContinueWithAds, TheInterstitialReleasedRightAfterItsShowStillTakesThePlayerHome) {
  ContinueRig c(R"({"load": 0.2, "show": 3, "interstitial": {"loads": ["fill", "fill"]}})");
  c.seconds(2);
  c.press("no");
  // The ad runs for 3 s, so this stop at 2 s falls inside it and the next one, at 4 s, falls after
  // it.
  c.seconds(2);
  EXPECT_TRUE(c.scenes.empty()) << "the ad is on screen: the menu waits for it";
  EXPECT_EQ(c.ads.stateOf(1), "showing");
  // The field already holds another ad's number while ad 1 is still showing, so the closed event
  // cannot be matched through this field.
  EXPECT_NE(c.w.find("ClickSFX")->get<AdmobInterstital>()->interstitial, 1u) << "the next one was asked for";
  c.seconds(2);
  EXPECT_EQ(c.ads.stateOf(1), "released");
  EXPECT_EQ(c.scenes, Log{"Main"}) << "its closed event came all the same";
}

TEST(ContinueWithAds, WithoutAdsTheOfferIsFreeAndARefusalGoesStraightHome) {
  for (const char* press : {"yes", "no"}) {
    SCOPED_TRACE(press);
    ContinueRig c(kAllFill);
    // The script still fills every ad, so an empty show list can only come from this switch.
    ContinueScript::NO_ADS = true;
    c.seconds(2);
    c.press(press);
    c.seconds(2);
    EXPECT_TRUE(c.showsSincePress().empty()) << "no ad is shown";
    EXPECT_EQ(c.scenes, Log{std::string(press) == "yes" ? "BareStage" : "Main"});
  }
}

TEST(ContinueWithAds, OneRewardPaysForOneContinue) {
  // Two videos in one ClickSFX's life: the first watched to its reward, the second closed early.
  ContinueRig c(R"({"load": 0.2, "show": 1, "rewarded": {"loads": ["fill", "fill", "fill"], "shows": ["earned", "closed"]}})");
  c.seconds(2);
  c.press("yes");
  c.seconds(2);
  // An ASSERT, since the second half means nothing unless the first video has paid and brought 3
  // down to 2.
  ASSERT_EQ(Variables::continues, 2);
  Variables::Lives = 0;
  ASSERT_TRUE(c.w.loadSceneNow("Continue"));  // the stage was lost again
  // Drops the scenes of the first continue, so the final empty check speaks for the second video
  // alone.
  c.scenes.clear();
  c.seconds(2);
  c.press("yes");
  c.seconds(2);
  // Two continues are left now, which selects the second video, ad 3. A reward remembered from the
  // first video would show up as a count of 1 below.
  EXPECT_EQ(c.showsSincePress(), Log{"show rewarded 3"});
  EXPECT_EQ(Variables::continues, 2) << "the second video was closed before its reward";
  EXPECT_TRUE(c.scenes.empty());
  EXPECT_TRUE(Usable(c.w, "ContinueCanvas/YesButton"));
}

TEST(ContinueWithAds, EveryClickSoundListensToTheSecondNetworkButOneVideoPaysOnce) {
  // A run that has been through two stages carries two ClickSFX, each listening.
  ContinueRig c(R"({"load": 0.2, "show": 1, "rewarded": {"loads": ["nofill", "nofill", "nofill", "nofill", "nofill", "nofill"]},
                    "alt": {"ready": [true, true], "shows": ["finished"]}})",
                3, 2.5f, 2);
  c.seconds(2);
  // Guards the point of the test: with a single ClickSFX left, paying once would prove nothing.
  ASSERT_EQ(c.w.findAllWithTag("click").size(), 2u);
  c.press("yes");
  c.seconds(3);
  EXPECT_EQ(c.showsSincePress(), Log{"alt show rewardedVideo"});
  // Had both listeners paid, the count would have gone from 3 to 1.
  EXPECT_EQ(Variables::continues, 2) << "one video, one continue";
  EXPECT_EQ(c.scenes, Log{"BareStage"});
}

}  // namespace
}  // namespace nh::game::testing
