// The menus through the game binary: from the main menu into a run, the pause screen's
// switches and their effect on play, leaving the run into the table, the score screen,
// the exit dialogue ending the program, and a focus loss pausing a stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>

#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

using json = nlohmann::json;

// Gives a pointer into the dump it is handed, so that json must outlive the result. Takes the
// first behaviour of the type and gives null when there is none. The entity must have a
// "behaviours" entry, since a const json lookup does not create missing keys.
const json* Behaviour(const json& e, const std::string& type) {
  for (auto& b : e["behaviours"])
    if (b["type"] == type) return &b;
  return nullptr;
}
json Statics(const json& dump, const std::string& key) { return dump["statics"][key]; }
// A missing or inactive label comes back as "<missing>", so the comparison in the test fails with
// a readable value instead of dereferencing null.
std::string Label(const json& dump, const std::string& name) {
  const json* e = ActiveNamed(dump, name);
  return e ? (*e)["components"]["text"]["text"].get<std::string>() : "<missing>";
}
// Height of the first entity tagged "Player". With no such entity the result is far below any real
// height, so a later dump without the ship fails the "moved up" check.
float ShipY(const json& dump) {
  for (auto& e : dump["entities"])
    if (e["tag"] == "Player") return e["position"][1].get<float>();
  return -1e9f;
}

// The settings file's first line, as the program writes it.
std::string SettingsHeader() {
  // The process id in the folder name keeps test processes running side by side out of each
  // other's files.
  const std::string dir = (std::filesystem::temp_directory_path() / ("nh_menus_header_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  {
    // The program writes its settings file when a value changes: the first stage stores its layout.
    ScenarioRun seed("menus_seed", "Stage1", 2, "--settings " + dir + "/s.txt", R"({"actions": []})");
  }
  std::ifstream in(dir + "/s.txt");
  std::string line;
  // If the file was never written, the line stays empty; the caller asserts on that before using
  // the header.
  std::getline(in, line);
  std::filesystem::remove_all(dir);
  return line;
}

// Builds one scripted action. The frame counts within the named scene, not over the whole run: the
// first test acts at frame 1740 of "Stage1" and afterwards at frame 40 of "Main". The action is
// taken by value, so the caller's object is left alone.
json At(const char* scene, int frame, json action) {
  action["frame"] = frame;
  action["scene"] = scene;
  return action;
}

TEST(MenuScenario, MenuIntoARunSwitchesResumeAndLeaveIntoTheTable) {
  json a = json::array();
  a.push_back(At("Main0", 40, {{"click", "MenuCanvas/Play"}}));
  a.push_back(At("PreStage1", 100, {{"click", "CardCanvas/Proceed"}}));
  // The shield has to outlast the whole visit to the stage, about 1740 frames, because everything
  // after it depends on the ship still flying.
  a.push_back(At("Stage1", 1, {{"set", {{"PlayerSpawner.invulnPeriod", 1e6}}}, {"on", "Canvas/Spawner"}}));
  // A press without a release, so fire stays held and the guns can score before the run is left.
  a.push_back(At("Stage1", 5, {{"press", "ControlCam/FireButton"}}));
  // Again once the stage's Continue has let go of held input (0.3 s in).
  a.push_back(At("Stage1", 20, {{"call", "PlayerShooting.FireDown"}, {"on", "VarHandler"}}));
  // The long stretch before this pause gives the held fire time to hit something; the score is
  // later required to be above zero.
  a.push_back(At("Stage1", 1500, {{"back", true}}));
  // This click and the next change the two control settings, which paused.json must then show as
  // controlmode 1 and controlside 1.
  a.push_back(At("Stage1", 1520, {{"click", "ControlCam/PauseScreen/ControlSwitch"}}));
  a.push_back(At("Stage1", 1525, {{"click", "ControlCam/PauseScreen/SwitchButton"}}));
  a.push_back(At("Stage1", 1530, {{"back", true}}));  // never resumes
  a.push_back(At("Stage1", 1540, {{"dump", "@OUT@/paused.json"}}));
  a.push_back(At("Stage1", 1545, {{"click", "ControlCam/PauseScreen/ResumeButton"}}));
  // Taken one frame before the D-pad is pressed, so it also serves as the starting height for the
  // steering check.
  a.push_back(At("Stage1", 1600, {{"dump", "@OUT@/resumed.json"}}));
  a.push_back(At("Stage1", 1601, {{"press", "ControlCam/Dpad/Up"}}));
  // Taken while Up is still held, 39 frames after the press and one before the release.
  a.push_back(At("Stage1", 1640, {{"dump", "@OUT@/steered.json"}}));
  a.push_back(At("Stage1", 1641, {{"release", "ControlCam/Dpad/Up"}}));
  a.push_back(At("Stage1", 1700, {{"back", true}}));
  a.push_back(At("Stage1", 1720, {{"click", "ControlCam/PauseScreen/ExitBtn"}}));
  a.push_back(At("Stage1", 1740, {{"click", "ControlCam/PauseScreen/ExitDialogue/ExitYes"}}));
  // Shares its frame with the click on Yes, so the final score is read while "Stage1" is still the
  // scene. That score is what the table and the settings file are compared with.
  a.push_back(At("Stage1", 1740, {{"dump", "@OUT@/leaving.json"}}));
  a.push_back(At("Main", 40, {{"dump", "@OUT@/main.json"}}));
  a.push_back(At("Main", 41, {{"click", "MenuCanvas/HiBtn"}}));
  a.push_back(At("Highscores", 60, {{"dump", "@OUT@/scores.json"}}));
  a.push_back(At("Highscores", 61, {{"click", "ScreenCanvas/Back"}}));
  a.push_back(At("Main0", 30, {{"dump", "@OUT@/main0.json"}}));
  // The run starts from "Main0", so the actions on "Main" act on the return only.
  ScenarioRun run("menus_run", "Main0", 2200, "--settings @OUT@/settings.txt", json{{"actions", a}}.dump());
  const std::string err = run.stderrText();

  json paused = run.dump("paused.json");
  ASSERT_EQ(paused["scene"], "Stage1") << err;
  // Time still stands after the second back key at frame 1530, which shows that the key did not
  // resume play.
  EXPECT_EQ(paused["timeScale"], 0);
  EXPECT_EQ(paused["settings"]["controlmode"], 1);
  EXPECT_EQ(paused["settings"]["controlside"], 1);
  EXPECT_EQ(Label(paused, "PauseHeader"), "Stage - 1");

  json resumed = run.dump("resumed.json");
  ASSERT_EQ(resumed["scene"], "Stage1") << err;
  EXPECT_EQ(resumed["timeScale"], 1);
  EXPECT_EQ(Statics(resumed, "PauseScript.keysOn"), true);
  EXPECT_TRUE(ActiveNamed(resumed, "Dpad")) << "the D-pad is the movement control";
  EXPECT_FALSE(ActiveNamed(resumed, "Joystick"));
  // Each control is compared with a reference entity from the same dump rather than with fixed
  // coordinates, so moving the layout does not break the test.
  for (auto [control, ref] : {std::pair{"FireButton", "FireLeftSide"}, std::pair{"SpecialButton", "BombLeftSide"},
                              std::pair{"Dpad", "DpadRightSide"}}) {
    const json* c = ActiveNamed(resumed, control);
    const json* r = ActiveNamed(resumed, ref);
    // Stops before the dereferences below if either entity is absent or inactive.
    ASSERT_TRUE(c && r) << control;
    EXPECT_EQ((*c)["anchoredPosition"], (*r)["anchoredPosition"]) << control << " mirrored";
  }
  json steered = run.dump("steered.json");
  EXPECT_GT(ShipY(steered), ShipY(resumed) + 0.5f) << "the D-pad moves the ship";

  json leaving = run.dump("leaving.json");
  const int score = Statics(leaving, "Variables.Score").get<int>();
  EXPECT_GT(score, 0) << "the guns scored on the way";
  json main = run.dump("main.json");
  ASSERT_EQ(main["scene"], "Main") << err;
  EXPECT_EQ(ActiveNamed(main, "ControlCam"), nullptr) << "the run's controls went";
  EXPECT_EQ(main["settings"]["Highscore"], score);
  // The out folder is what @OUT@ stands for in the arguments, so this is the settings file the run
  // was given.
  std::ifstream file(run.out / "settings.txt");
  std::stringstream stored;
  stored << file.rdbuf();
  // The closing newline makes the match exact: without it, a score of 120 would also be found in
  // "Highscore=1200".
  EXPECT_NE(stored.str().find("Highscore=" + std::to_string(score) + "\n"), std::string::npos) << stored.str();

  json scores = run.dump("scores.json");
  ASSERT_EQ(scores["scene"], "Highscores") << err;
  // The first row's text starts with two spaces and the other rows' texts do not, so the expected
  // strings differ in more than the number.
  EXPECT_EQ(Label(scores, "Hi1"), "  1 -  " + std::to_string(score));
  EXPECT_EQ(Label(scores, "Hi2"), "2 -  0");
  EXPECT_EQ(Label(scores, "Hi3"), "3 -  0");
  json main0 = run.dump("main0.json");
  EXPECT_EQ(main0["scene"], "Main0") << err;
  // The dumped frame counts over the whole run, unlike an action's frame. The dumps are asked for
  // at frame 30 of "Main0" and frame 40 of "Main", yet the "Main0" one must be the larger.
  EXPECT_GT(main0["frame"].get<int>(), main["frame"].get<int>()) << "the return, not the start";
}

TEST(MenuScenario, HighScoresShowTheThreeStoredValues) {
  json a = json::array();
  a.push_back(At("Main", 40, {{"click", "MenuCanvas/HiBtn"}}));
  a.push_back(At("Highscores", 60, {{"dump", "@OUT@/scores.json"}}));
  a.push_back(At("Highscores", 61, {{"back", true}}));
  a.push_back(At("Main0", 30, {{"dump", "@OUT@/main0.json"}}));
  const std::string dir = (std::filesystem::temp_directory_path() / ("nh_menus_settings_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/settings.txt";
  // The first line is taken from a file the program wrote itself, so the test does not repeat the
  // format's header.
  const std::string header = SettingsHeader();
  ASSERT_FALSE(header.empty()) << "the program writes its settings file";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program starts. Three different values make a swapped row show up.
  std::ofstream(file) << header << "\nHigh2=4200\nHigh3=770\nHighscore=9100\n";
  ScenarioRun run("menus_scores", "Main", 400, "--settings " + file, json{{"actions", a}}.dump());
  // The folder can go here because the program has already run; what follows reads only the run's
  // own output.
  std::filesystem::remove_all(dir);
  json scores = run.dump("scores.json");
  ASSERT_EQ(scores["scene"], "Highscores") << run.stderrText();
  EXPECT_EQ(Label(scores, "Hi1"), "  1 -  9100");
  EXPECT_EQ(Label(scores, "Hi2"), "2 -  4200");
  EXPECT_EQ(Label(scores, "Hi3"), "3 -  770");
  EXPECT_EQ(run.dump("main0.json")["scene"], "Main0") << "the back key leads back";
}

TEST(MenuScenario, ExitDialoguesYesEndsTheProgramWithStatusZero) {
  json a = json::array();
  // The back key on the main menu opens the exit dialogue whose Yes is clicked 20 frames later.
  a.push_back(At("Main", 30, {{"back", true}}));
  a.push_back(At("Main", 50, {{"click", "MenuCanvas/ExitDialogue/ExitYes"}}));
  ScenarioRun run("menus_quit", "Main", 5000, "", json{{"actions", a}}.dump());
  EXPECT_EQ(run.exitCode, 0) << run.stderrText();
  json last = run.dump("final.json");
  ASSERT_TRUE(last.is_object()) << run.stderrText();
  // The press comes at frame 50 and the limit is 5000, so a bound of 100 leaves room for the
  // shutdown yet still tells the two endings apart.
  EXPECT_LT(last["frame"].get<int>(), 100) << "it ended at the press, not at the frame limit";
}

TEST(MenuScenario, FocusLossMidStageOpensThePauseScreen) {
  json a = json::array();
  a.push_back(At("Stage1", 300, {{"focus", false}}));
  // Focus returns after a single frame, and the dump 29 frames later must still show the pause:
  // getting the focus back does not resume play.
  a.push_back(At("Stage1", 301, {{"focus", true}}));
  a.push_back(At("Stage1", 330, {{"dump", "@OUT@/away.json"}}));
  ScenarioRun run("menus_focus", "Stage1", 340, "", json{{"actions", a}}.dump());
  json away = run.dump("away.json");
  ASSERT_EQ(away["scene"], "Stage1") << run.stderrText();
  EXPECT_EQ(away["timeScale"], 0);
  const json* pause = ActiveNamed(away, "PauseButton");
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ((*Behaviour(*pause, "PauseScript"))["fields"]["PauseOn"], true) << pause->dump();
  EXPECT_TRUE(ActiveNamed(away, "PauseScreen"));
}

TEST(MenuScenario, KeysAloneReachTheHowToScreenAndBack) {
  json a = json::array();
  for (auto [frame, key] : {std::pair{40, "Down"}, std::pair{42, "Left"}, std::pair{44, "Left"}, std::pair{46, "Return"}})
    a.push_back(At("Main", frame, {{"key", key}}));
  // Listed after the keys but taken between them: frame 45 falls after the second Left at 44 and
  // before Return at 46, so the focus is seen just before it is used.
  a.push_back(At("Main", 45, {{"dump", "@OUT@/focused.json"}}));
  a.push_back(At("HowToPlay", 60, {{"dump", "@OUT@/howto.json"}}));
  a.push_back(At("HowToPlay", 61, {{"key", "Escape"}}));
  a.push_back(At("Main0", 30, {{"dump", "@OUT@/main0.json"}}));
  ScenarioRun run("menus_keys", "Main", 300, "", json{{"actions", a}}.dump());
  json focused = run.dump("focused.json");
  ASSERT_EQ(focused["scene"], "Main") << run.stderrText();
  const json* ring = ActiveNamed(focused, "FocusRing");
  ASSERT_NE(ring, nullptr) << "the ring shows while keys are used";
  const json* focus = Behaviour(*ActiveNamed(focused, "MenuCanvas"), "MenuFocus");
  ASSERT_NE(focus, nullptr);
  // Searches the field's serialised text for the button's name, so the test does not depend on how
  // the dump writes an entity reference.
  EXPECT_NE((*focus)["fields"]["focused"].dump().find("HowBtn"), std::string::npos) << focus->dump();
  EXPECT_EQ(run.dump("howto.json")["scene"], "HowToPlay") << "Enter pressed How to play";
  EXPECT_EQ(run.dump("main0.json")["scene"], "Main0") << "Escape led back";
}

}  // namespace
}  // namespace nh::scenarios
