// The continue screen and the pause exit through the game binary, with the scripted ad
// network: a small stage ("ContinueRow": five darts worth 500, a shielded ship that is
// lost only when the test says so), the shipped continue screen and menus. Where each
// ordering of ad outcomes and each double press leads, and that the run's score enters
// the table exactly once, when the run ends.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The scripted network's file, for the length of one test.
struct AdFile {
  fs::path file;
  AdFile(const std::string& name, const json& text) {
    file = fs::temp_directory_path() / ("nh_cads_" + name + "_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << text.dump();
  }
  ~AdFile() { fs::remove(file); }
  std::string option() const { return "--ads 'script:" + file.string() + "'"; }
};

json At(const char* scene, int frame, json a) {
  a["frame"] = frame;
  if (scene) a["scene"] = scene;
  return a;
}

// Fire held from the start: the row is down (500) by frame 600. Then the ship and its
// three reserves are lost a second apart; the continue screen comes at frame 910.
json RunUpToTheContinueScreen() {
  json a = json::array();
  a.push_back(At(nullptr, 2, {{"call", "PlayerShooting.FireDown"}, {"on", "VarHandler"}}));
  for (int i = 0; i < 4; ++i) a.push_back(At(nullptr, 700 + 60 * i, {{"call", "PlayerDamageHandler.Die"}, {"on", "PlayerShip"}}));
  return a;
}

const json* Named(const json& dump, const std::string& name) {
  for (auto& e : dump["entities"])
    if (e["name"] == name) return &e;
  return nullptr;
}
bool Shown(const json& dump, const std::string& name) {
  const json* e = Named(dump, name);
  return e && (*e)["activeInHierarchy"] == true;
}
const json* BehaviourOf(const json& dump, const std::string& entity, const std::string& type) {
  if (const json* e = Named(dump, entity))
    for (auto& b : (*e)["behaviours"])
      if (b["type"] == type) return &b;
  return nullptr;
}
// What the run's ClickSFX holds of rewarded video N (1 to 3): "loaded", "failed", ...
std::string Video(const json& dump, int n) {
  const json* b = BehaviourOf(dump, "ClickSFX", "AdmobVideo");
  const char* key[] = {"", "rewardedAdState", "rewardedAd2State", "rewardedAd3State"};
  return b ? (*b)["state"].value(key[n], std::string("none")) : "no ClickSFX";
}
bool Fading(const json& dump) { return Named(dump, "Fader") != nullptr; }
bool YesUsable(const json& dump) {
  const json* e = Named(dump, "YesButton");
  return e && (*e)["activeInHierarchy"] == true && (*e)["components"]["button"]["interactable"] == true;
}
int Stat(const json& dump, const char* name) { return dump["statics"][name].get<int>(); }
int Setting(const json& dump, const char* key) { return dump["settings"].value(key, 0); }

// How a row ends.
enum class End {
  Stage,  // the continue was granted: the stage again, the run goes on, the table untouched
  Main,   // the run ended (the player's No, or the notice's OK): its score in the table, once
};

// What the check dump, taken on the continue screen at `checkFrame`, must show: the
// outcome under test has come (or, for "never", has not) in the moment the row names.
enum class Moment {
  BeforeTheOffer,  // in the stage, before the screen came
  DuringTheOffer,  // the screen waits with its buttons; no video is up
  DuringAVideo,    // the first video is on screen
  AfterAReward,    // the video has paid; the screen fades to the stage
};

struct AdRow {
  const char* name;
  std::vector<const char*> loads;  // rewarded videos 1, 2, 3 ("fail 16.5": the answer 16.5 s after the load)
  json alt;                        // the second network
  int video;                       // which video's outcome is under test
  const char* state;               // its state at the check
  Moment moment;
  int checkFrame;                  // on the continue screen
  std::vector<std::pair<int, const char*>> presses;  // continue-screen frame, button
  End end;
};
void PrintTo(const AdRow& r, std::ostream* os) { *os << r.name; }

class AdOutcomeOrderings : public ::testing::TestWithParam<AdRow> {};

// The loads are asked 2 s into the stage; the screen comes 15.2 s in, its buttons
// 1.9 s later (screen frame 115); Yes at screen frame 130 shows a 3 s video, whose reward (screen frame
// 310) starts the fade back to the stage, which loads at screen frame 338.
TEST_P(AdOutcomeOrderings, EndWithTheStageThePlayersChoiceOrTheNoticeAndTheScoreEnteredOnce) {
  const AdRow& r = GetParam();
  json rewarded = {{"loads", json::array()}, {"shows", {"earned", "earned"}}};
  for (const char* l : r.loads) rewarded["loads"].push_back(l);
  const json ads = {{"load", 0.5}, {"show", 3}, {"interstitial", {{"loads", {"fill", "fill", "fill"}}}}, {"rewarded", rewarded},
                    {"alt", r.alt.is_null() ? json::object() : r.alt}};
  AdFile file(r.name, ads);
  json a = RunUpToTheContinueScreen();
  a.push_back(At("Continue", r.checkFrame, {{"dump", "@OUT@/check.json"}}));
  for (auto& [frame, button] : r.presses) a.push_back(At("Continue", frame, {{"click", button}}));
  ScenarioRun run(std::string("cads_") + r.name, "ContinueRow", 1700, file.option(), json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  const json check = run.dump("check.json"), end = run.dump("final.json");
  ASSERT_FALSE(check.is_null()) << "the continue screen never came";

  // The ordering is the one the row names.
  EXPECT_EQ(Video(check, r.video), r.state);
  EXPECT_EQ(check["scene"], "Continue");
  switch (r.moment) {
    case Moment::BeforeTheOffer:
    case Moment::DuringTheOffer:
      EXPECT_TRUE(YesUsable(check)) << "the offer waits for the player";
      EXPECT_FALSE(Fading(check)) << "nothing has ended the run";
      break;
    case Moment::DuringAVideo:
      EXPECT_EQ(Video(check, 1), "showing");
      EXPECT_FALSE(Fading(check)) << "nothing has ended the run under the video";
      EXPECT_FALSE(Shown(check, "NoAd Notice"));
      break;
    case Moment::AfterAReward:
      EXPECT_EQ(Video(check, 1), "closed");
      EXPECT_TRUE(Fading(check)) << "the fade to the stage";
      break;
  }
  EXPECT_EQ(Setting(check, "Highscore"), 0) << "the run has not ended at the check";

  const int score = Stat(end, "Variables.Score");
  EXPECT_GE(score, 500) << "the row was shot down";
  if (r.end == End::Stage) {
    EXPECT_EQ(end["scene"], "ContinueRow");
    EXPECT_EQ(Stat(end, "Variables.continues"), 2);
    EXPECT_TRUE(Named(end, "VarHandler")) << "the run goes on";
    EXPECT_TRUE(Named(end, "ControlCam"));
    EXPECT_EQ(Setting(end, "Highscore"), 0) << "a run that goes on has not entered its score";
  } else {
    EXPECT_EQ(end["scene"], "Main");
    EXPECT_EQ(Stat(end, "Variables.continues"), 3);
    EXPECT_FALSE(Named(end, "VarHandler"));
    EXPECT_EQ(Setting(end, "Highscore"), score) << "the ended run's score, entered";
  }
  EXPECT_EQ(Setting(end, "High2"), 0) << "and entered once";
}

const json kAltFinishes = {{"ready", {true}}, {"shows", {"finished"}}};
// Answers that come while the screen waits (16.5 s after the load: screen frame ~200),
// while the first video plays (screen frames 130 to 310) or in the fade after its
// reward (screen frames 310 to 338).
constexpr const char* kFillInOffer = "fill 16.5";
constexpr const char* kFailInOffer = "fail 16.5";
constexpr const char* kFillInVideo = "fill 16.8";
constexpr const char* kFailInVideo = "fail 16.8";
constexpr const char* kFillAfterReward = "fill 18.55";
constexpr const char* kFailAfterReward = "fail 18.55";

using P = std::vector<std::pair<int, const char*>>;
const P kYes = {{130, "YesButton"}};

INSTANTIATE_TEST_SUITE_P(
    Table, AdOutcomeOrderings,
    ::testing::Values(
        // Before the offer: what the stage's loads answered decides what Yes shows.
        AdRow{"fillsBeforeTheOffer", {"fill", "fill", "fill"}, {}, 1, "loaded", Moment::BeforeTheOffer, 125, kYes, End::Stage},
        AdRow{"failsBeforeTheOfferTheNoticeThenItsOk", {"fail", "fail", "fail"}, {}, 1, "failed", Moment::BeforeTheOffer, 125,
              P{{130, "YesButton"}, {200, "ContinueCanvas/NoAd Notice/Yes"}}, End::Main},
        AdRow{"neverAnswersBeforeTheOfferTheSecondNetwork", {"never", "never", "never"}, kAltFinishes, 1, "loading",
              Moment::BeforeTheOffer, 125, kYes, End::Stage},
        // During the offer: an answer changes only what Yes can show.
        AdRow{"fillsDuringTheOffer", {kFillInOffer, "fill", "fill"}, {}, 1, "loaded", Moment::DuringTheOffer, 250,
              P{{300, "YesButton"}}, End::Stage},
        AdRow{"failsDuringTheOfferAnotherVideoThen", {kFailInOffer, "fill", "fill"}, {}, 1, "failed", Moment::DuringTheOffer, 250,
              P{{300, "YesButton"}}, End::Stage},
        AdRow{"neverAnswersDuringTheOfferThePlayersNo", {"never", "fill", "fill"}, {}, 1, "loading", Moment::DuringTheOffer, 250,
              P{{300, "NoButton"}}, End::Main},
        // During the first video: another video's answer leaves the video to pay.
        AdRow{"fillsDuringAVideo", {"fill", kFillInVideo, "fill"}, {}, 2, "loaded", Moment::DuringAVideo, 250, kYes, End::Stage},
        AdRow{"failsDuringAVideo", {"fill", kFailInVideo, "fill"}, {}, 2, "failed", Moment::DuringAVideo, 250, kYes, End::Stage},
        AdRow{"neverAnswersDuringAVideo", {"fill", "never", "fill"}, {}, 2, "loading", Moment::DuringAVideo, 250, kYes, End::Stage},
        // After the reward, as the screen fades to the stage.
        AdRow{"fillsAfterAReward", {"fill", kFillAfterReward, "fill"}, {}, 2, "loaded", Moment::AfterAReward, 330, kYes, End::Stage},
        AdRow{"failsAfterAReward", {"fill", kFailAfterReward, "fill"}, {}, 2, "failed", Moment::AfterAReward, 330, kYes, End::Stage},
        AdRow{"neverAnswersAfterAReward", {"fill", "never", "fill"}, {}, 2, "loading", Moment::AfterAReward, 330, kYes,
              End::Stage}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- double presses: each button acts once per offer ----

struct PressRow {
  const char* name;
  std::vector<const char*> loads;   // rewarded videos 1, 2, 3
  std::vector<const char*> shows;   // how the shown videos end
  std::vector<std::pair<int, json>> presses;  // continue-screen frame, action
  int checkFrame;
  const char* video1;  // the first video's state at the check
  bool notice;         // the no-ad notice is up at the check
  bool fading;         // a fade has started at the check
  End end;
};
void PrintTo(const PressRow& r, std::ostream* os) { *os << r.name; }

json Click(const char* b) { return {{"click", b}}; }
json Key(const char* k) { return {{"key", k}}; }

class DoublePresses : public ::testing::TestWithParam<PressRow> {};

TEST_P(DoublePresses, ActOncePerOffer) {
  const PressRow& r = GetParam();
  const json ads = {{"load", 0.5}, {"show", 3}, {"interstitial", {{"loads", {"fill", "fill", "fill"}}}},
                    {"rewarded", {{"loads", r.loads}, {"shows", r.shows}}}};
  AdFile file(r.name, ads);
  json a = RunUpToTheContinueScreen();
  a.push_back(At("Continue", r.checkFrame, {{"dump", "@OUT@/check.json"}}));
  for (auto& [frame, act] : r.presses) a.push_back(At("Continue", frame, act));
  ScenarioRun run(std::string("cpress_") + r.name, "ContinueRow", 1700, file.option(), json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  const json check = run.dump("check.json"), end = run.dump("final.json");
  ASSERT_FALSE(check.is_null()) << "the continue screen never came";
  EXPECT_EQ(check["scene"], "Continue");
  EXPECT_EQ(Video(check, 1), r.video1);
  EXPECT_EQ(Shown(check, "NoAd Notice"), r.notice);
  EXPECT_EQ(Fading(check), r.fading);
  if (r.end == End::Stage) {
    EXPECT_EQ(end["scene"], "ContinueRow");
    EXPECT_EQ(Stat(end, "Variables.continues"), 2) << "one continue used";
    EXPECT_TRUE(Named(end, "VarHandler"));
    EXPECT_EQ(Setting(end, "Highscore"), 0) << "the run goes on: its score is not in the table";
  } else {
    EXPECT_EQ(end["scene"], "Main");
    EXPECT_EQ(Stat(end, "Variables.continues"), 3);
    EXPECT_EQ(Setting(end, "Highscore"), Stat(end, "Variables.Score"));
  }
}

using Acts = std::vector<std::pair<int, json>>;
const std::vector<const char*> kFill = {"fill", "fill", "fill"}, kFail = {"fail", "fail", "fail"};
const std::vector<const char*> kEarned = {"earned", "earned"};

INSTANTIATE_TEST_SUITE_P(
    Table, DoublePresses,
    ::testing::Values(
        // The second Yes comes as the video opens: no notice over it, one continue.
        PressRow{"yesTwiceAsTheVideoOpens", kFill, kEarned, Acts{{130, Click("YesButton")}, {133, Click("YesButton")}}, 200,
                 "showing", false, false, End::Stage},
        PressRow{"returnTwiceAsTheVideoOpens", kFill, kEarned, Acts{{130, Key("Return")}, {131, Key("Return")}}, 200, "showing",
                 false, false, End::Stage},
        // The second No comes as the interstitial opens: the menu still waits for it.
        PressRow{"noTwiceAsTheInterstitialOpens", kFill, kEarned, Acts{{130, Click("NoButton")}, {133, Click("NoButton")}}, 160,
                 "loaded", false, false, End::Main},
        PressRow{"okTwiceOnTheNotice", kFail, kEarned,
                 Acts{{130, Click("YesButton")}, {160, Click("ContinueCanvas/NoAd Notice/Yes")},
                      {163, Click("ContinueCanvas/NoAd Notice/Yes")}},
                 190, "failed", true, false, End::Main},
        // Once one answer is under way the other waits its turn.
        PressRow{"noAsTheVideoOpens", kFill, kEarned, Acts{{130, Click("YesButton")}, {133, Click("NoButton")}}, 200, "showing",
                 false, false, End::Stage},
        PressRow{"yesAsTheInterstitialOpens", kFill, kEarned, Acts{{130, Click("NoButton")}, {133, Click("YesButton")}}, 160,
                 "loaded", false, false, End::Main},
        // Taps before the buttons have come do nothing.
        PressRow{"tapsBeforeTheButtonsCome", kFill, kEarned,
                 Acts{{2, Click("YesButton")}, {2, Key("Return")}, {60, Click("NoButton")}, {200, Click("NoButton")}}, 100, "loaded",
                 false, false, End::Main},
        // A video closed before its reward gives the offer back: Yes acts again.
        PressRow{"yesAgainAfterAnEarlyClose", kFill, {"closed", "earned"},
                 Acts{{130, Click("YesButton")}, {133, Click("YesButton")}, {330, Click("YesButton")}}, 320, "closed", false, false,
                 End::Stage}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- leaving from the pause screen while a scene fade is under way: the exit wins ----

struct FadeRow {
  const char* name;
  json lead;           // what starts the fade
  int pauseAt;         // the back key, with the fade under way
  const char* passed;  // the scene the fade was for, which must never come
};
void PrintTo(const FadeRow& r, std::ostream* os) { *os << r.name; }

class PauseExitDuringAFade : public ::testing::TestWithParam<FadeRow> {};

TEST_P(PauseExitDuringAFade, LeavesForTheMenuWithTheScoreEnteredOnce) {
  const FadeRow& r = GetParam();
  AdFile file(r.name, json{{"load", 0.5}, {"interstitial", {{"loads", {"nofill"}}}}});
  json a = r.lead;
  a.push_back(At(nullptr, r.pauseAt - 1, {{"dump", "@OUT@/fading.json"}}));
  a.push_back(At(nullptr, r.pauseAt, {{"back", true}}));
  a.push_back(At(nullptr, r.pauseAt + 10, Click("ControlCam/PauseScreen/ExitBtn")));
  a.push_back(At(nullptr, r.pauseAt + 79, {{"dump", "@OUT@/asked.json"}}));
  a.push_back(At(nullptr, r.pauseAt + 80, Click("ControlCam/PauseScreen/ExitDialogue/ExitYes")));
  a.push_back(At(r.passed, 1, {{"dump", "@OUT@/passed.json"}}));
  ScenarioRun run(std::string("cfade_") + r.name, "ContinueRow", r.pauseAt + 300, file.option(), json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  const json fading = run.dump("fading.json"), asked = run.dump("asked.json"), end = run.dump("final.json");
  ASSERT_TRUE(Fading(fading)) << "the fade is under way as the game is paused";
  EXPECT_EQ(asked["timeScale"], 0) << "paused, with the exit asked";
  EXPECT_TRUE(Shown(asked, "ExitDialogue"));
  EXPECT_TRUE(run.dump("passed.json").is_null()) << r.passed << " came after the exit";
  EXPECT_EQ(end["scene"], "Main");
  EXPECT_FALSE(Named(end, "VarHandler"));
  EXPECT_FALSE(Named(end, "ControlCam"));
  EXPECT_EQ(Stat(end, "Variables.Score"), 500) << "no stage bonus";
  EXPECT_EQ(Setting(end, "Highscore"), 500);
  EXPECT_EQ(Setting(end, "High2"), 0);
}

json StageEndLead() {
  json a = json::array();
  a.push_back(At(nullptr, 2, {{"call", "PlayerShooting.FireDown"}, {"on", "VarHandler"}}));
  // With its boss gone the ship flies out; the fades to the results start at frame 873.
  a.push_back(At(nullptr, 620, {{"set", {{"SceneChanger.BossName", "NoSuchBoss"}}}, {"on", "StageEnd"}}));
  return a;
}

INSTANTIATE_TEST_SUITE_P(Table, PauseExitDuringAFade,
                         ::testing::Values(FadeRow{"gameOverFade", RunUpToTheContinueScreen(), 890, "Continue"},
                                           FadeRow{"stageEndFade", StageEndLead(), 880, "Results2"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::scenarios
