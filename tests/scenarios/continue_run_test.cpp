// Runs through the game binary with the scripted ad network: the last ship lost in a
// stage, the continue screen, and what Yes and No lead to, over the shipped scenes;
// and a recording of a continued run, replayed with no network at all.
#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"
#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Every ad fills; each rewarded video is watched to its reward, each ad runs 1 s.
constexpr const char* kAds = R"({"load": 0.5, "show": 1,
  "interstitial": {"loads": ["fill", "fill", "fill", "fill", "fill", "fill", "fill", "fill"]},
  "rewarded": {"loads": ["fill", "fill", "fill", "fill", "fill", "fill", "fill", "fill", "fill", "fill", "fill", "fill"],
               "shows": ["earned", "earned", "earned"]}})";

// The scripted network's file, for the length of one test.
struct AdScript {
  fs::path file;
  explicit AdScript(const std::string& name, const char* text = kAds) {
    file = fs::temp_directory_path() / ("nh_ads_" + name + "_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << text;
  }
  ~AdScript() { fs::remove(file); }
  std::string option() const { return "--ads 'script:" + file.string() + "'"; }
};

json Act(json a, const char* scene, int frame) {
  a["frame"] = frame;
  if (scene) a["scene"] = scene;
  return a;
}

// The ship in play and every reserve ship lost, a second apart from frame `from` on:
// of the run (stage null), or of the stage each time it is loaded.
void LoseEveryShip(json& actions, const char* stage, int from) {
  for (int i = 0; i < 4; ++i)
    actions.push_back(Act({{"call", "PlayerDamageHandler.Die"}, {"on", "PlayerShip"}}, stage, from + 60 * i));
}

// The interstitial the run's (first) ClickSFX holds now.
int Interstitial(const json& dump) {
  for (auto& e : dump["entities"])
    if (e["name"] == "ClickSFX")
      for (auto& b : e["behaviours"])
        if (b["type"] == "AdmobInterstital") return b["state"]["interstitial"].get<int>();
  return -1;
}

int Int(const json& dump, const char* staticName) { return dump["statics"][staticName].get<int>(); }

bool Has(const json& dump, const std::string& name) {
  for (auto& e : dump["entities"])
    if (e["name"] == name) return true;
  return false;
}

TEST(ContinueRun, AWatchedVideoRestartsTheLostStageWithFreshShips) {
  AdScript ads("watched");
  json a = json::array();
  LoseEveryShip(a, nullptr, 60);
  a.push_back(Act({{"dump", "@OUT@/offer.json"}}, "Continue", 100));
  a.push_back(Act({{"click", "YesButton"}}, "Continue", 130));
  a.push_back(Act({{"dump", "@OUT@/again.json"}}, "Stage2", 60));
  ScenarioRun run("continue_watched", "Stage2", 800, ads.option(), json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  const json offer = run.dump("offer.json"), again = run.dump("again.json");
  EXPECT_EQ(offer["scene"], "Continue");
  EXPECT_EQ(Int(offer, "Variables.Lives"), 0);
  EXPECT_EQ(Int(offer, "Variables.continues"), 3);
  EXPECT_EQ(again["scene"], "Stage2");
  EXPECT_GT(again["frame"].get<int>(), offer["frame"].get<int>()) << "the stage once more, after the offer";
  EXPECT_EQ(Int(again, "Variables.Lives"), 3) << "three reserve ships";
  EXPECT_EQ(Int(again, "Variables.continues"), 2);
  EXPECT_NE(EntityWithTag(again, "Player"), nullptr);
}

TEST(ContinueRun, TheContinueFromTheFirstStageGoesToItsOwnScene) {
  AdScript ads("first");
  json a = json::array();
  LoseEveryShip(a, nullptr, 60);
  a.push_back(Act({{"click", "YesButton"}}, "Continue", 130));
  ScenarioRun run("continue_first", "Stage1", 700, ads.option(), json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  const json end = run.dump("final.json");
  EXPECT_EQ(end["scene"], "Stage1cont");
  EXPECT_EQ(Int(end, "Variables.continues"), 2);
  EXPECT_EQ(Int(end, "Variables.Lives"), 3);
}

TEST(ContinueRun, FromTheMenuTheMenusClickSoundPaysForTheContinue) {
  // The oldest ClickSFX of the run, the main menu's, is the one the continue screen asks.
  AdScript ads("menu");
  json a = json::array();
  a.push_back(Act({{"click", "MenuCanvas/Play"}}, "Main", 200));
  a.push_back(Act({{"click", "CardCanvas/Proceed"}}, "PreStage1", 100));
  LoseEveryShip(a, "Stage1", 60);
  a.push_back(Act({{"click", "YesButton"}}, "Continue", 130));
  ScenarioRun run("continue_menu", "Main", 1500, ads.option(), json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  const json end = run.dump("final.json");
  EXPECT_EQ(end["scene"], "Stage1cont");
  EXPECT_EQ(Int(end, "Variables.continues"), 2);
  EXPECT_EQ(Int(end, "Variables.Lives"), 3);
}

TEST(ContinueRun, AfterTheThirdContinueTheNextLossEndsTheRunWithItsScoreInTheTable) {
  AdScript ads("three");
  json a = json::array();
  // Each stint fires for a while before every ship is lost, so the run has a score.
  a.push_back(Act({{"call", "PlayerShooting.FireDown"}, {"on", "VarHandler"}}, "Stage2", 20));
  LoseEveryShip(a, "Stage2", 700);
  a.push_back(Act({{"click", "YesButton"}}, "Continue", 130));
  a.push_back(Act({{"dump", "@OUT@/c205.json"}}, "Continue", 205));  // the last visit's, 3.42 s in
  a.push_back(Act({{"dump", "@OUT@/c215.json"}}, "Continue", 215));  // 3.58 s in
  ScenarioRun run("continue_three", "Stage2", 5200, ads.option(), json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  const json before = run.dump("c205.json"), after = run.dump("c215.json"), end = run.dump("final.json");
  EXPECT_EQ(Int(before, "Variables.continues"), 0);
  EXPECT_EQ(before["scene"], "Continue");
  EXPECT_TRUE(Has(before, "VarHandler")) << "3.42 s in, the run still stands";
  EXPECT_FALSE(Has(before, "Fader"));
  EXPECT_TRUE(Has(after, "Fader")) << "3.58 s in, it ends";
  EXPECT_FALSE(Has(after, "VarHandler"));
  EXPECT_FALSE(Has(after, "ControlCam"));
  EXPECT_EQ(end["scene"], "Main");
  const int score = Int(end, "Variables.Score");
  EXPECT_GT(score, 0);
  EXPECT_EQ(end["settings"]["Highscore"], score);
}

TEST(ContinueRun, NoShowsAnInterstitialAndItsCloseReturnsToTheMenu) {
  AdScript ads("refused");
  json a = json::array();
  LoseEveryShip(a, nullptr, 60);
  a.push_back(Act({{"click", "NoButton"}}, "Continue", 130));
  a.push_back(Act({{"dump", "@OUT@/showing.json"}}, "Continue", 160));
  ScenarioRun run("continue_refused", "Stage2", 800, ads.option() + " --verbose", json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  const json showing = run.dump("showing.json"), end = run.dump("final.json");
  EXPECT_EQ(showing["scene"], "Continue") << "the menu waits for the interstitial";
  EXPECT_GT(Interstitial(showing), 1) << "the shown interstitial (the first ad made) was let go and a new one asked for";
  EXPECT_EQ(end["scene"], "Main");
  EXPECT_FALSE(Has(end, "VarHandler"));
  EXPECT_EQ(Int(end, "Variables.continues"), 3);
  const std::string err = run.stderrText();
  for (const char* line : {"log: Interstitial tried to show\nlog: Interstitial Shown\nlog: Interstitial Requested"})
    EXPECT_NE(err.find(line), std::string::npos) << err;
}

TEST(ContinueRun, ARecordedContinueReplaysWithoutTheNetwork) {
  AdScript ads("replay");
  json a = json::array();
  LoseEveryShip(a, nullptr, 60);
  a.push_back(Act({{"click", "YesButton"}}, "Continue", 130));
  ScenarioRun run("continue_replay", "Stage2", 800, ads.option() + " --record '@OUT@/run.nhr'", json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  fs::remove(ads.file);  // a replay asks no network: the script is gone
  const fs::path out = run.out;
  const ProgramRun replay = RunCommand(std::string("'") + NH_BINARY + "' --headless --data '" + NH_SCENARIOS + "/data' --replay '" +
                                       (out / "run.nhr").string() + "' --dump '" + (out / "replayed.json").string() + "' 2>&1 > /dev/null");
  const std::string& said = replay.out;
  EXPECT_EQ(replay.code, 0) << said;
  EXPECT_NE(said.find("state hashes matched"), std::string::npos) << said;
  json recorded = run.dump("final.json"), replayed = run.dump("replayed.json");
  EXPECT_EQ(replayed["scene"], "Stage2");
  EXPECT_EQ(Int(replayed, "Variables.continues"), 2);
  recorded.erase("time");
  replayed.erase("time");
  EXPECT_EQ(recorded, replayed) << "the replayed run ends exactly as the recorded one";
}

}  // namespace
}  // namespace nh::scenarios
