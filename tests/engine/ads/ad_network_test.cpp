// The three networks: the scripted fake answers each load and show from its lists,
// the simulated one fills at its rate after its load time and runs a card that the
// pointer and keys close, and none never fills.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ads/ad_mode.h"
#include "engine/ads/scripted_network.h"
#include "engine/ads/simulated_network.h"
#include "engine/render/draw_list.h"

namespace nh {
namespace {

using Log = std::vector<std::string>;
using Op = AdCall::Op;

// The defaults leave a call that concerns no single ad with number 0 and no text. The second
// network's calls carry their game id or placement in the text, so they have to spell out the kind
// and the 0 before it.
AdCall Call(Op op, AdKind k = AdKind::Interstitial, AdId ad = 0, std::string text = {}) {
  AdCall c;
  c.op = op;
  c.kind = k;
  c.ad = ad;
  c.text = std::move(text);
  return c;
}

// Advances the network by `seconds` in frames of 1/60 s; the outcomes as text, each
// with the frame it came in ("f12 rewarded 1 loaded").
Log Advance(AdNetwork& n, float seconds, int* frame) {
  Log out;
  // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
  // doesn't lose one: 0.45 s is 27 frames, 0.1 s is 6.
  for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) {
    // A fresh list for each frame, so that every outcome gets the number of the frame that brought
    // it.
    std::vector<AdOutcome> o;
    n.advance(1.0f / 60, o);
    // Counted after the advance, so the first frame is f1. The counter belongs to the caller and
    // runs on between calls: 27 frames and then 6 more end at f33.
    ++*frame;
    for (auto& x : o) {
      std::string line = std::to_string(*frame);
      out.push_back(line.insert(0, 1, 'f').append(" ").append(x.toText()));
    }
  }
  return out;
}

// For tests that care about the order of outcomes but not their time. It runs Advance from frame 0
// and cuts each line after its first space: "f12 rewarded 1 closed" becomes "rewarded 1 closed".
Log Texts(AdNetwork& n, float seconds) {
  int f = 0;
  Log l = Advance(n, seconds, &f);
  for (auto& s : l) s = s.substr(s.find(' ') + 1);
  return l;
}

// Builds a network from JSON text that must parse. A refused script fails the test with its first
// error line; the empty check keeps errors[0] from being read when the parse failed without giving
// one.
ScriptedNetwork Scripted(const char* doc) {
  ScriptedNetwork n;
  std::vector<std::string> errors;
  EXPECT_TRUE(n.parse(nlohmann::json::parse(doc), "ads.json", errors)) << (errors.empty() ? "" : errors[0]);
  return n;
}

TEST(ScriptedNetwork, EachLoadAndShowTakesTheNextOutcome) {
  ScriptedNetwork n = Scripted(R"({"load": 0.5, "show": 1,
      "rewarded": {"loads": ["fill", "nofill", "fail", "never"], "shows": ["earned", "closed"]},
      "interstitial": {"loads": ["fill"]}})");
  // Five rewarded loads meet a list of four outcomes, so the fifth shows what follows the end of a
  // list. Each kind has its own list: interstitial 6 takes the first "fill" of its own although
  // five loads came before it.
  for (AdId id = 1; id <= 5; ++id) n.call(Call(Op::Load, AdKind::Rewarded, id));
  n.call(Call(Op::Load, AdKind::Interstitial, 6));
  n.call(Call(Op::Load, AdKind::Interstitial, 7));
  int f = 0;
  EXPECT_TRUE(Advance(n, 0.45f, &f).empty()) << "a load takes its time";
  // These six frames run from f28 to f33 and the 0.5 s load time ends at f30. Loads due in the
  // same frame are answered in the order they were asked, and ad 4, the "never", is missing.
  EXPECT_EQ(Advance(n, 0.1f, &f), (Log{"f30 rewarded 1 loaded", "f30 rewarded 2 failed no fill", "f30 rewarded 3 failed network error",
                                   "f30 rewarded 5 failed no fill", "f30 interstitial 6 loaded", "f30 interstitial 7 failed no fill"}))
      << "never answers nothing; a list that ran out goes on with no fill";
  // One of each kind is shown at once; the fake leaves it to its caller to allow a single ad at a
  // time. "earned" in the script gives two outcomes, the reward and then the close.
  n.call(Call(Op::Show, AdKind::Rewarded, 1));
  n.call(Call(Op::Show, AdKind::Interstitial, 6));
  EXPECT_EQ(Texts(n, 1.0f), (Log{"rewarded 1 earned", "rewarded 1 closed", "interstitial 6 closed"}));
  // Neither ad was ever loaded (2 had no fill, 3 failed), and the fake answers their shows all the
  // same. Ad 2 takes the second entry of "shows"; ad 3 finds the list used up and gets a plain
  // close.
  n.call(Call(Op::Show, AdKind::Rewarded, 2));
  n.call(Call(Op::Show, AdKind::Rewarded, 3));
  EXPECT_EQ(Texts(n, 1.0f), (Log{"rewarded 2 closed", "rewarded 3 closed"})) << "closed early, then the default";
}

// A number after the outcome replaces the common load time for that one load. "fail 2" is due at 2
// s, frame 120, and "fill 0" in the first frame after the call, not inside it. The outcomes come
// by due time, so ad 4 is ahead of ad 1.
TEST(ScriptedNetwork, ALoadMayTakeItsOwnSeconds) {
  ScriptedNetwork n = Scripted(R"({"load": 0.5, "rewarded": {"loads": ["fill", "fail 2", "never", "fill 0"]}})");
  for (AdId id = 1; id <= 4; ++id) n.call(Call(Op::Load, AdKind::Rewarded, id));
  int f = 0;
  EXPECT_EQ(Advance(n, 3, &f), (Log{"f1 rewarded 4 loaded", "f30 rewarded 1 loaded", "f120 rewarded 2 failed network error"}));
}

// "reports" changes only the name that start and finish carry. The ready outcome and the show call
// still use rewardedVideo, so code that matches a finish to its show by placement would miss this
// one.
TEST(ScriptedNetwork, TheSecondNetworkMayNameItsShowByAnotherPlacement) {
  ScriptedNetwork n = Scripted(R"({"load": 0, "show": 0.5, "alt": {"reports": "video", "ready": [true], "shows": ["finished"]}})");
  n.call(Call(Op::AltInitialize, AdKind::Interstitial, 0, "game"));
  EXPECT_EQ(Texts(n, 0.1f), (Log{"alt ready rewardedVideo"}));
  n.call(Call(Op::AltShow, AdKind::Interstitial, 0, "rewardedVideo"));
  EXPECT_EQ(Texts(n, 1), (Log{"alt start video", "alt finish video finished"}));
}

TEST(ScriptedNetwork, TheSecondNetworkIsReadyAsScriptedAndReloadsAfterAShow) {
  // The "ready" list is used once for the initialise and once for the reload after each show: true
  // gives the first ready line, false is why no second one follows the finish.
  ScriptedNetwork n = Scripted(R"({"load": 0, "show": 0.5, "alt": {"ready": [true, false], "shows": ["finished"]}})");
  AdCall init = Call(Op::AltInitialize, AdKind::Interstitial, 0, "game");
  n.call(init);
  EXPECT_EQ(Texts(n, 0.1f), (Log{"alt ready rewardedVideo"}));
  n.call(Call(Op::AltShow, AdKind::Interstitial, 0, "rewardedVideo"));
  EXPECT_EQ(Texts(n, 1), (Log{"alt start rewardedVideo", "alt finish rewardedVideo finished"})) << "then not ready again";
  // This show is asked while nothing is ready and after the one scripted result is spent. The fake
  // still starts it and then reports it as failed.
  n.call(Call(Op::AltShow, AdKind::Interstitial, 0, "rewardedVideo"));
  EXPECT_EQ(Texts(n, 1), (Log{"alt start rewardedVideo", "alt finish rewardedVideo failed"})) << "shows ran out";
}

// A script that must be refused, with a part of the message it must give. Matching a part leaves
// the rest of the wording free to change.
struct ScriptErrorCase {
  const char* doc;
  const char* error;
};
class ScriptedNetworkErrors : public ::testing::TestWithParam<ScriptErrorCase> {};

TEST_P(ScriptedNetworkErrors, SayWhereAndWhat) {
  ScriptedNetwork n;
  std::vector<std::string> errors;
  EXPECT_FALSE(n.parse(nlohmann::json::parse(GetParam().doc), "ads.json", errors));
  // An assertion that ends the test, because the lines below read errors[0].
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find(GetParam().error), std::string::npos) << errors[0];
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // line begins with the file's name.
  EXPECT_EQ(errors[0].rfind("ads.json: ", 0), 0u) << errors[0];
}

// Positions in the messages count from 0: "maybe" is the second load, so loads[1]. The allowed
// words depend on the kind: "earned" is refused for an interstitial, and "alt" has no "loads" key.
INSTANTIATE_TEST_SUITE_P(
    Docs, ScriptedNetworkErrors,
    ::testing::Values(ScriptErrorCase{R"([])", "expected an object"},
                      ScriptErrorCase{R"({"rewarded": {"loads": ["fill", "maybe"]}})", "\"rewarded\".loads[1]: expected one of fill"},
                      ScriptErrorCase{R"({"interstitial": {"shows": ["earned"]}})", "expected one of closed, never"},
                      ScriptErrorCase{R"({"alt": {"ready": [1]}})", "expected true or false"},
                      ScriptErrorCase{R"({"alt": {"loads": []}})", "unknown key (placement, reports, ready, shows)"},
                      ScriptErrorCase{R"({"rewarded": {"loads": ["fail soon"]}})", "loads[0]: expected seconds from 0 to 3600 after fail"},
                      ScriptErrorCase{R"({"rewarded": {"shows": ["earned 2"]}})", "shows[0]: earned takes nothing after it"},
                      ScriptErrorCase{R"({"alt": {"reports": "two words"}})", "expected a placement name (1 to 64"},
                      ScriptErrorCase{R"({"load": -1})", "expected seconds"},
                      ScriptErrorCase{R"({"videos": {}})", "unknown key"}));

TEST(AdMode, NamesANetworkOrSaysWhatIsWrong) {
  std::vector<std::string> errors;
  // The network made here lives until the end of the full expression, long enough for the cast and
  // the comparison. The type is the point: "none" must give a NoFillNetwork object, as a null
  // return stands for an error.
  EXPECT_NE(dynamic_cast<SimulatedNetwork*>(MakeAdNetwork("sim", 1, errors).get()), nullptr);
  EXPECT_NE(dynamic_cast<SimulatedNetwork*>(MakeAdNetwork("sim:fill=0.5,load=1.5", 1, errors).get()), nullptr);
  EXPECT_NE(dynamic_cast<NoFillNetwork*>(MakeAdNetwork("none", 1, errors).get()), nullptr);
  EXPECT_TRUE(errors.empty());
  // In order: an unknown mode, a rate above 1, an unknown key, a key without a value, a script
  // without a path, a script that isn't there and an empty mode. The list is cleared in each round
  // so that the count covers one mode alone.
  for (const char* bad : {"simulated", "sim:fill=2", "sim:speed=3", "sim:fill", "script:", "script:/no/such/file.json", ""}) {
    errors.clear();
    EXPECT_EQ(MakeAdNetwork(bad, 1, errors), nullptr) << bad;
    ASSERT_EQ(errors.size(), 1u) << bad;
  }
  errors.clear();
  MakeAdNetwork("sim:load=x", 1, errors);
  EXPECT_EQ(errors, (Log{"--ads sim:load=x: load: expected a number from 0 to 3600, got \"x\""}));
}

TEST(NoFillNetwork, EveryLoadFailsAndNothingIsEverReady) {
  NoFillNetwork n;
  n.call(Call(Op::Initialize));
  n.call(Call(Op::Load, AdKind::Rewarded, 1));
  n.call(Call(Op::AltInitialize, AdKind::Interstitial, 0, "game"));
  // Initialising is still answered, so code that waits for it goes on. The second network stays
  // silent for the whole 10 s: it gives neither a ready nor an error.
  EXPECT_EQ(Texts(n, 10), (Log{"init", "rewarded 1 failed no fill"}));
}

TEST(SimulatedNetwork, LoadsFillAtTheRateAfterTheLoadTime) {
  SimAdSettings s;
  s.load = 1.5f;
  s.fill = 0.5f;
  SimulatedNetwork n(s, 99);
  // 400 loads at a rate of one half should fill about 200, with a standard deviation of 10. The
  // bounds of 150 and 250 leave five of those on each side, and the fixed seed 99 makes every run
  // draw alike.
  for (AdId id = 1; id <= 400; ++id) n.call(Call(Op::Load, AdKind::Rewarded, id));
  int f = 0;
  // 87 frames, three short of the 90 that make 1.5 s. The next 0.1 s goes to frame 93, and all 400
  // answers must fall in it.
  EXPECT_TRUE(Advance(n, 1.45f, &f).empty());
  Log out = Advance(n, 0.1f, &f);
  ASSERT_EQ(out.size(), 400u);
  const auto filled = std::count_if(out.begin(), out.end(), [](auto& l) { return l.ends_with("loaded"); });
  EXPECT_GT(filled, 150);
  EXPECT_LT(filled, 250);
  // Changing the settings now is meant for the second network, built on the next line. With a rate
  // of 0 its load fails and its second SDK gives no ready line, though 2 s is past the load time.
  s.fill = 0;
  SimulatedNetwork none(s, 99);
  none.call(Call(Op::Load, AdKind::Interstitial, 1));
  none.call(Call(Op::AltInitialize, AdKind::Interstitial, 0, "game"));
  EXPECT_EQ(Texts(none, 2), (Log{"interstitial 1 failed no fill"}));
}

struct CardCase {
  const char* name;
  AdKind kind;
  bool alt;
  float closeAt;          // seconds after the show when the close is asked
  bool byKey;             // a key, else the pointer on the close button
  Log outcomes;           // everything from the show on
};

class SimulatedCard : public ::testing::TestWithParam<CardCase> {};

TEST_P(SimulatedCard, ClosesAsItsKindAllowsAndPaysAtTheEnd) {
  const CardCase& c = GetParam();
  SimAdSettings s;
  s.video = 4;
  s.inter = 5;
  s.close = 3;
  // Must stay below the 0.5 s run after the close. The second network reloads in that time, and
  // its "alt ready" line is part of the expected outcomes.
  s.load = 0.25f;
  SimulatedNetwork n(s, 1);
  // Shown without a load before it: the card goes up within the call, before any frame has run,
  // which the assertion below relies on.
  n.call(c.alt ? Call(Op::AltShow, AdKind::Interstitial, 0, "rewardedVideo") : Call(Op::Show, c.kind, 1));
  ASSERT_TRUE(n.showing());
  Log out = Texts(n, c.closeAt);
  // The close is asked between two runs, so the outcomes before it and those it causes are
  // gathered apart and then joined for one comparison.
  if (c.byKey) n.keyDown("Escape");
  else n.pointerDown(SimulatedNetwork::CloseButtonCentre());
  Log rest = Texts(n, 0.5f);
  out.insert(out.end(), rest.begin(), rest.end());
  EXPECT_EQ(out, c.outcomes);
  EXPECT_FALSE(n.showing());
}

// With a 4 s video, a close at 1 s comes before the reward (closed only, or skipped) and one at
// 4.5 s after it (earned, or finished). The interstitial's 3.5 s lies between its close button at
// 3 s and its full 5 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedCard,
    ::testing::Values(
        CardCase{"interstitialAfterItsCloseAppears", AdKind::Interstitial, false, 3.5f, false, {"interstitial 1 closed"}},
        CardCase{"rewardedWatchedToTheEnd", AdKind::Rewarded, false, 4.5f, false, {"rewarded 1 earned", "rewarded 1 closed"}},
        CardCase{"rewardedClosedEarlyByKey", AdKind::Rewarded, false, 1, true, {"rewarded 1 closed"}},
        CardCase{"secondNetworkSkipped", AdKind::Rewarded, true, 1, false,
                 {"alt start rewardedVideo", "alt finish rewardedVideo skipped", "alt ready rewardedVideo"}},
        CardCase{"secondNetworkFinished", AdKind::Rewarded, true, 4.5f, true,
                 {"alt start rewardedVideo", "alt finish rewardedVideo finished", "alt ready rewardedVideo"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SimulatedNetwork, AnInterstitialCannotBeClosedBeforeItsCloseButtonAppears) {
  SimAdSettings s;
  s.close = 3;
  SimulatedNetwork n(s, 1);
  n.call(Call(Op::Show, AdKind::Interstitial, 1));
  // Run only to pass the time; the outcomes are dropped. The card is now 1 s old and its close
  // button is due at 3 s.
  Texts(n, 1);
  EXPECT_FALSE(n.card()->closable);
  EXPECT_EQ(n.card()->title, "Advertisement");
  n.pointerDown(SimulatedNetwork::CloseButtonCentre());
  n.keyDown("Return");
  EXPECT_TRUE(Texts(n, 0.5f).empty());
  EXPECT_TRUE(n.showing()) << "asked too early, the close is not kept for later";
  // 1 + 0.5 + 2 = 3.5 s, past the 3 s. The card is still up, so neither of the two early requests
  // took effect when the button came.
  Texts(n, 2);
  EXPECT_TRUE(n.card()->closable);
  n.pointerDown({0, 0});
  EXPECT_TRUE(Texts(n, 0.2f).empty()) << "only the close button closes it";
  n.keyDown("PadB");
  EXPECT_EQ(Texts(n, 0.1f), (Log{"interstitial 1 closed"}));
}

TEST(SimulatedNetwork, TheRewardedCardCountsDownAndSaysWhenTheRewardIsEarned) {
  SimAdSettings s;
  s.video = 10;
  SimulatedNetwork n(s, 1);
  n.call(Call(Op::Show, AdKind::Rewarded, 1));
  // 7.5 s of the 10 remain and the countdown rounds up, so it reads 8.
  Texts(n, 2.5f);
  ASSERT_TRUE(n.card());
  EXPECT_TRUE(n.card()->closable) << "a rewarded video can be closed at any time";
  EXPECT_EQ(n.card()->countdown, "Reward in 8 s");
  // 10.5 s in all. The reward is earned but the card stays up until someone closes it, so card()
  // can still be read.
  Texts(n, 8);
  EXPECT_TRUE(n.card()->rewardEarned);
  EXPECT_EQ(n.card()->countdown, "Reward earned");
  std::vector<DrawItem> items;
  n.draw(items, {8.9f, 5});
  // The kind is tested first because the text is read through a pointer, which only text items are
  // expected to have set.
  const bool saysIt = std::any_of(items.begin(), items.end(),
                                  [](const DrawItem& i) { return i.kind == DrawKind::Text && *i.text == "Reward earned"; });
  EXPECT_TRUE(saysIt);
  // 17.8 is twice the 8.9 handed to draw. The check is on the first item, which is the one meant
  // to lie behind all the others.
  EXPECT_GE(items.front().a, 17.8f) << "the card covers the whole view";
}

TEST(SimulatedNetwork, SettingsReadAsKeyValuePairs) {
  SimAdSettings s;
  std::string why;
  ASSERT_TRUE(SimAdSettings::Parse("fill=0.25,load=2,video=6,inter=4,close=1.5,placement=bonus", s, why)) << why;
  // Exact comparison is sound here: 0.25, 1.5 and the whole numbers have exact float values.
  EXPECT_EQ(s.fill, 0.25f);
  EXPECT_EQ(s.load, 2);
  EXPECT_EQ(s.video, 6);
  EXPECT_EQ(s.inter, 4);
  EXPECT_EQ(s.close, 1.5f);
  EXPECT_EQ(s.placement, "bonus");
  EXPECT_FALSE(SimAdSettings::Parse("fill=1.5", s, why));
  EXPECT_NE(why.find("from 0 to 1"), std::string::npos) << why;
  EXPECT_EQ(s.fill, 0.25f) << "a refused line changes nothing";
}

}  // namespace
}  // namespace nh
