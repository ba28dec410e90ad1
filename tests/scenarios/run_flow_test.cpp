// A run through the game binary, scene by scene: the intro card, the first stage with
// a shielded firing ship until the boss dies and the ship flies out, the results, the
// next card and the next stage; and a run that reaches the final card with objectives
// missing, sees the ending, enters the table and returns to the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

size_t CountNamed(const json& dump, const std::string& name) {
  size_t n = 0;
  for (auto& e : dump["entities"]) n += e["name"] == name ? 1 : 0;
  return n;
}
const json* Behaviour(const json& e, const std::string& type) {
  for (auto& b : e["behaviours"])
    if (b["type"] == type) return &b;
  return nullptr;
}
std::string Label(const json& dump, const std::string& name) {
  const json* e = ActiveNamed(dump, name);
  return e ? (*e)["components"]["text"]["text"].get<std::string>() : "<missing>";
}
json Statics(const json& dump, const std::string& key) { return dump["statics"][key]; }
bool Interactable(const json& dump, const std::string& button) {
  const json* e = ActiveNamed(dump, button);
  return e && (*e)["components"]["button"]["interactable"] == true;
}

bool Shipped(const std::string& scene) {
  return fs::exists(fs::path(NH_DEFAULT_ASSETS) / "scenes" / (scene + ".json"));
}

// Stage1's frames in which the end is looked for: the shielded ship downs the boss
// about three minutes in, and the fly-out takes about 250 frames. Each dump of the
// whole state costs a good part of the run: one every 30 frames tells enough.
constexpr int kWatchFrom = 9300, kWatchTo = 12300, kWatchEvery = 30;

json FullRunScript() {
  json a = json::array();
  auto at = [&](const char* scene, int frame, json action) {
    action["frame"] = frame;
    action["scene"] = scene;
    a.push_back(action);
  };
  at("PreStage1", 100, {{"dump", "@OUT@/card1.json"}});
  at("PreStage1", 100, {{"click", "CardCanvas/Proceed"}});
  at("Stage1", 1, {{"set", {{"PlayerSpawner.invulnPeriod", 1e6}}}, {"on", "Canvas/Spawner"}});
  at("Stage1", 2, {{"press", "ControlCam/FireButton"}});  // after the controls' first resume
  // Again once the stage's Continue has let go of held input (0.3 s in).
  at("Stage1", 20, {{"call", "PlayerShooting.FireDown"}, {"on", "VarHandler"}});
  at("Stage1", 2, {{"dump", "@OUT@/stage1.json"}});
  for (int f = kWatchFrom; f <= kWatchTo; f += kWatchEvery)
    at("Stage1", f, {{"dump", "@OUT@/s" + std::to_string(f) + ".json"}});
  at("Results1", 1, {{"dump", "@OUT@/results1_first.json"}});
  at("Results1", 2, {{"release", "ControlCam/FireButton"}});
  at("Results1", 200, {{"dump", "@OUT@/results1.json"}});
  at("PreStage2", 100, {{"press", "ControlCam/FireButton"}});
  at("PreStage2", 100, {{"click", "ControlCam/SpecialButton"}});
  at("PreStage2", 110, {{"dump", "@OUT@/card2.json"}});
  at("PreStage2", 111, {{"click", "CardCanvas/Proceed"}});
  at("Stage2", 20, {{"press", "ControlCam/FireButton"}});
  at("Stage2", 30, {{"dump", "@OUT@/stage2.json"}});
  return {{"actions", a}};
}

TEST(RunFlow, CardStageResultsCardStage) {
  ScenarioRun run("run_flow", "PreStage1", 15000, "", FullRunScript().dump());
  const std::string err = run.stderrText();

  // The card has risen and its button slid in; proceeding adds the life the first
  // spawn takes.
  json card1 = run.dump("card1.json");
  ASSERT_EQ(card1["scene"], "PreStage1") << err;
  EXPECT_NEAR((*ActiveNamed(card1, "Card"))["anchoredPosition"][1].get<float>(), -30, 1.2);
  EXPECT_LE((*ActiveNamed(card1, "Proceed"))["anchoredPosition"][0].get<float>(), -25);
  json stage1 = run.dump("stage1.json");
  ASSERT_EQ(stage1["scene"], "Stage1") << err;
  EXPECT_EQ(Statics(stage1, "Variables.Lives"), 4) << "4 at process start, +1 on the card, -1 on the first spawn";
  EXPECT_EQ(Statics(stage1, "PauseScript.keysOn"), true);

  // The boss dies; the ship loses its controls and flies out to the right, levelling
  // to the end point's height.
  int bossGone = -1, lastStage1 = -1;
  float lastX = -1e9f;
  int flyOutDumps = 0;
  int scoreBeforeResults = -1;
  for (int f = kWatchFrom; f <= kWatchTo; f += kWatchEvery) {
    json d = run.dump("s" + std::to_string(f) + ".json");
    if (d.is_null() || d["scene"] != "Stage1") break;  // taken as the stage gave way to its results
    lastStage1 = f;
    scoreBeforeResults = Statics(d, "Variables.Score").get<int>();
    if (bossGone < 0 && ActiveNamed(d, "Boss")) continue;
    if (bossGone < 0) {
      bossGone = f;  // it may have gone at the end of this very frame
      continue;
    }
    const json* ship = nullptr;
    for (auto& e : d["entities"])
      if (e["tag"] == "Player") ship = &e;
    ASSERT_NE(ship, nullptr) << "frame " << f;
    EXPECT_EQ((*Behaviour(*ship, "PlayerMovement"))["enabled"], false) << "frame " << f;
    EXPECT_EQ((*ship)["components"]["collider"]["enabled"], false) << "frame " << f;
    const float x = (*ship)["position"][0].get<float>();
    EXPECT_GE(x, lastX) << "frame " << f;
    lastX = x;
    ++flyOutDumps;
  }
  ASSERT_GT(bossGone, kWatchFrom) << "the boss is still there when the watch begins";
  ASSERT_LT(lastStage1, kWatchTo) << "the stage ended within the watch";
  EXPECT_GE(flyOutDumps, 3) << "the fly-out takes a while";
  EXPECT_NEAR(lastX, 11, 0.8) << "it flew out to the end point";

  // Results: the run's score on arrival, the perfect bonus of a ship never lost, the
  // objective bonus by Obj1, the total; the in-stage controls are off.
  json r1 = run.dump("results1_first.json");
  ASSERT_EQ(r1["scene"], "Results1") << err;
  const json& ps = (*Behaviour(*ActiveNamed(r1, "Heading"), "PostStage"))["fields"];
  const int arrival = ps["stagescore"];
  EXPECT_GE(arrival, scoreBeforeResults);
  EXPECT_GT(arrival, 5000) << "the boss alone is worth 5000";
  const bool obj1 = Statics(r1, "Variables.Obj1");
  EXPECT_EQ(Label(r1, "ArrivalScore"), std::to_string(arrival));
  EXPECT_EQ(Label(r1, "PerfectBonus"), "1000");
  EXPECT_EQ(Label(r1, "ObjectiveBonus"), obj1 ? "50" : "0");
  const int total = arrival + 1000 + (obj1 ? 50 : 0);
  EXPECT_EQ(Label(r1, "TotalScore"), std::to_string(arrival)) << "the total counts up from the arrival score";
  EXPECT_EQ(Statics(r1, "Variables.Score"), total);
  EXPECT_EQ(Statics(r1, "PauseScript.keysOn"), false);
  for (const char* b : {"FireButton", "SpecialButton", "PauseButton"}) EXPECT_FALSE(Interactable(r1, b)) << b;
  EXPECT_EQ(ActiveNamed(r1, "Stick"), nullptr) << "the stick is switched off";
  json r1b = run.dump("results1.json");
  EXPECT_EQ(Statics(r1b, "Variables.Score"), total) << "the bonuses are added once";
  EXPECT_EQ(Label(r1b, "TotalScore"), std::to_string(total)) << "counted up to the new score";

  // The next card: the score carried, the controls still off and deaf to presses.
  json card2 = run.dump("card2.json");
  ASSERT_EQ(card2["scene"], "PreStage2") << err;
  EXPECT_EQ(Statics(card2, "Variables.Score"), total);
  for (const char* b : {"FireButton", "SpecialButton", "PauseButton"}) EXPECT_FALSE(Interactable(card2, b)) << b;
  EXPECT_EQ(Statics(card2, "PlayerShooting.firee"), false) << "the press on the locked fire button did nothing";
  EXPECT_EQ(CountNamed(card2, "VarHandler"), 1u);
  EXPECT_EQ(CountNamed(card2, "ControlCam"), 1u);

  if (!Shipped("Stage2")) GTEST_SKIP() << "Stage2 is not shipped yet: the run stops at its card";
  json stage2 = run.dump("stage2.json");
  ASSERT_EQ(stage2["scene"], "Stage2") << err;
  EXPECT_GE(Statics(stage2, "Variables.Score").get<int>(), total) << "the score carried over";
  EXPECT_EQ(Statics(stage2, "PauseScript.keysOn"), true);
  // The special-weapon button stays off while there is no stock to launch (its look follows the stock).
  for (const char* b : {"FireButton", "PauseButton"}) EXPECT_TRUE(Interactable(stage2, b)) << b;
  EXPECT_EQ(Statics(stage2, "PlayerShooting.firee"), true) << "fire works again";
  EXPECT_EQ(CountNamed(stage2, "VarHandler"), 1u) << "the run's HUD, not the stage's copy";
  EXPECT_EQ(CountNamed(stage2, "ControlCam"), 1u);
  EXPECT_EQ(Statics(stage2, "Variables.Lives"), 4);
}

// A forced run through all nine: in each stage the objective asks for nothing (met on
// the first frame) and the boss is one that never existed, so the ship flies out at
// once; the final card opens, stage 9's results end the run at the menu.
TEST(RunFlow, AllNineStagesForcedToTheEnd) {
  for (int n = 2; n <= 9; ++n)
    if (!Shipped("Stage" + std::to_string(n))) GTEST_SKIP() << "Stage" << n << " is not shipped yet";
  const fs::path settings = fs::temp_directory_path() / ("nh_allnine_settings_" + std::to_string(::getpid()) + ".txt");
  fs::remove(settings);
  json a = json::array();
  for (int n = 1; n <= 9; ++n) {
    const std::string card = "PreStage" + std::to_string(n), stage = "Stage" + std::to_string(n),
                      results = "Results" + std::to_string(n);
    a.push_back({{"frame", n == 9 ? 420 : 100}, {"scene", card}, {"click", "CardCanvas/Proceed"}});
    a.push_back({{"frame", 1}, {"scene", stage}, {"on", "Canvas/Spawner"}, {"set", {{"PlayerSpawner.invulnPeriod", 1e6}}}});
    a.push_back({{"frame", 1}, {"scene", stage}, {"on", "Objective"}, {"set", {{"ObjectiveHelper.TotalStageObj", 0}}}});
    a.push_back({{"frame", 1}, {"scene", stage}, {"on", "StageEnd"}, {"set", {{"SceneChanger.BossName", "NoSuchBoss"}}}});
    a.push_back({{"frame", 2}, {"scene", results}, {"dump", "@OUT@/" + results + ".json"}});
  }
  a.push_back({{"frame", 2}, {"scene", "PreStage9"}, {"dump", "@OUT@/final_card.json"}});
  a.push_back({{"frame", 30}, {"scene", "Main"}, {"dump", "@OUT@/main.json"}});
  ScenarioRun run("run_all_nine", "PreStage1", 14000, "--settings \"" + settings.string() + "\"", json{{"actions", a}}.dump());
  const std::string err = run.stderrText();
  int before = 0;
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE("stage " + std::to_string(n));
    json r = run.dump("Results" + std::to_string(n) + ".json");
    ASSERT_EQ(r["scene"], "Results" + std::to_string(n)) << err;
    const json& ps = (*Behaviour(*ActiveNamed(r, "Heading"), "PostStage"))["fields"];
    const int arrival = ps["stagescore"];
    EXPECT_GE(arrival, before) << "the run's score carries from stage to stage";
    EXPECT_EQ(Label(r, "PerfectBonus"), std::to_string(1000 * n));
    EXPECT_EQ(Label(r, "ObjectiveBonus"), std::to_string(50 * n));
    before = arrival + 1000 * n + 50 * n;
    EXPECT_EQ(Statics(r, "Variables.Score"), before);
  }
  json card9 = run.dump("final_card.json");
  EXPECT_EQ((*Behaviour(*ActiveNamed(card9, "Card"), "PreStage9"))["fields"]["Stage9"], true) << "every objective met";
  json menu = run.dump("main.json");
  ASSERT_EQ(menu["scene"], "Main") << err;
  EXPECT_EQ(CountNamed(menu, "VarHandler"), 0u) << "stage 9's results ended the run";
  EXPECT_EQ(CountNamed(menu, "ControlCam"), 0u);
  EXPECT_EQ(menu["settings"]["Highscore"], before) << "the run's score is the best";
  fs::remove(settings);
}

// A forced run: Stage1's end is pointed at the results of stage 8 with a boss that
// never existed, so the ship flies out at once; the final card finds objectives
// missing and ends the run.
TEST(RunFlow, MissedObjectivesEndAtTheFinalCard) {
  const fs::path settings = fs::temp_directory_path() / ("nh_ending_settings_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(settings) << "Highscore=9000\nHigh2=5000\nHigh3=100\n";
  json script = {{"actions",
                  {{{"frame", 1}, {"scene", "Stage1"}, {"on", "StageEnd"},
                    {"set", {{"SceneChanger.BossName", "NoSuchBoss"}, {"SceneChanger.SceneName", "Results8"}}}},
                   {{"frame", 2}, {"scene", "PreStage9"}, {"dump", "@OUT@/ending.json"}},
                   {{"frame", 400}, {"scene", "PreStage9"}, {"dump", "@OUT@/ending_late.json"}}}}};
  ScenarioRun run("run_ending", "Stage1", 1600, "--settings \"" + settings.string() + "\"", script.dump());
  const std::string err = run.stderrText();
  json end = run.dump("ending.json");
  ASSERT_EQ(end["scene"], "PreStage9") << err;
  const json& card = (*Behaviour(*ActiveNamed(end, "Card"), "PreStage9"))["fields"];
  EXPECT_EQ(card["Stage9"], false);
  EXPECT_NE(ActiveNamed(end, "Outro"), nullptr) << "the ending text shows";
  EXPECT_EQ(ActiveNamed(end, "Intro"), nullptr);
  EXPECT_EQ(ActiveNamed(end, "Proceed"), nullptr);
  EXPECT_EQ(CountNamed(end, "VarHandler"), 0u) << "the run's entities are gone";
  EXPECT_EQ(CountNamed(end, "ControlCam"), 0u);
  EXPECT_EQ(Statics(end, "Variables.Score"), 8000) << "stage 8's perfect bonus";
  EXPECT_EQ(end["settings"]["High2"], 8000) << "in the table from the first frame";
  json late = run.dump("ending_late.json");
  EXPECT_EQ(late["scene"], "PreStage9") << "the ending stays for 8.5 s";
  json final = run.dump("final.json");
  EXPECT_EQ(final["scene"], "Main") << err;
  std::ifstream in(settings);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("Highscore=9000"), std::string::npos) << text;
  EXPECT_NE(text.find("High2=8000"), std::string::npos) << text;
  EXPECT_NE(text.find("High3=5000"), std::string::npos) << text;
  fs::remove(settings);
}

}  // namespace
}  // namespace nh::scenarios
