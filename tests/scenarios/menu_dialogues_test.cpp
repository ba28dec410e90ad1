// The menus' dialogues through the game binary: a tap on the first frames of a menu, or
// while its exit dialogue opens or closes, reaches only what is shown; Return on an exit
// dialogue starts on No; every control pressed twice acts once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

using json = nlohmann::json;

// Canvas points: the left half of PLAY, under where the menu's YES sits; the menu's NO;
// the pause screen's YES.
const json kOnPlay = {-5, -9};
const json kMenuNo = {18, -9};
const json kPauseYes = {-18, -9};

json At(const char* scene, int frame, json action) {
  action["frame"] = frame;
  action["scene"] = scene;
  return action;
}
void Tap(json& a, const char* scene, int frame, const json& where) {
  a.push_back(At(scene, frame, {{"pointer", "down"}, {"at", where}}));
  a.push_back(At(scene, frame, {{"pointer", "up"}, {"at", where}}));
}
const json* Named(const json& dump, const std::string& name, int parent = -1) {
  for (auto& e : dump["entities"])
    if (e["name"] == name && (parent < 0 || e["parent"] == parent)) return &e;
  return nullptr;
}
// A dialogue button is shown when its dialogue is up, its panel has opened and the
// button has faded in.
bool Shown(const json& dump, float openScale, const char* button) {
  const json* dlg = nullptr;
  for (auto& e : dump["entities"])
    if (e["name"] == "ExitDialogue" && e["activeInHierarchy"] == true) dlg = &e;
  if (!dlg) return false;
  const int id = (*dlg)["id"];
  const json* bg = Named(dump, "ExitBG", id);
  const json* b = Named(dump, button, id);
  if (!bg || !b) return false;
  const json& img = (*b)["components"]["image"];
  return (*bg)["scale"][1].get<float>() >= openScale && img["fadeColor"][3].get<float>() >= 1 && img["fading"] == false;
}
int Clicks(const json& dump) {
  int n = 0;
  for (auto& e : dump["entities"])
    if (e["name"] == "ClickSFX") n += e["components"]["audio"]["timesStarted"].get<int>();
  return n;
}
// Scene fades on their way out of the current scene (not the one fading the screen in).
int Faders(const json& dump) {
  int n = 0;
  for (auto& e : dump["entities"])
    for (auto& b : e["behaviours"])
      if (b["type"] == "Fader" && b["fields"]["isFadeIn"] == false) ++n;
  return n;
}

// ---- the menu's exit dialogue and PLAY beneath it ----

struct LiveCase {
  std::string name;
  const char* start;      // the scene the program starts in
  json before;            // what leads up to the tap
  const char* scene;      // where the tap is
  int frame;              // the frame of that scene it comes on
};
void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.name; }

std::vector<LiveCase> LiveCases() {
  std::vector<LiveCase> out;
  for (int f = 1; f <= 14; ++f) out.push_back({"MainFrame" + std::to_string(f), "Main", json::array(), "Main", f});
  for (int f = 1; f <= 12; ++f) {
    json a = json::array({At("Highscores", 5, {{"back", true}})});
    out.push_back({"Main0AfterScoresFrame" + std::to_string(f), "Highscores", a, "Main0", f});
  }
  for (int k = 0; k <= 13; ++k) {
    json no = json::array({At("Main", 30, {{"back", true}})});
    Tap(no, "Main", 70, kMenuNo);
    out.push_back({"AfterNoPlus" + std::to_string(k), "Main", no, "Main", 70 + k});
    json key = json::array({At("Main", 30, {{"back", true}}), At("Main", 70, {{"back", true}})});
    out.push_back({"AfterBackKeyPlus" + std::to_string(k + 1), "Main", key, "Main", 71 + k});
  }
  return out;
}

class MenuLiveFrames : public ::testing::TestWithParam<LiveCase> {};

// The tap never ends the program. It starts a run when PLAY was free (no dialogue on
// screen as the frame before ended) and does nothing while the dialogue was still up.
TEST_P(MenuLiveFrames, ATapOnPlayStartsARunOrNothingAndNeverQuits) {
  const LiveCase& c = GetParam();
  json a = c.before;
  Tap(a, c.scene, c.frame, kOnPlay);
  if (c.frame > 1) a.push_back(At(c.scene, c.frame - 1, {{"dump", "@OUT@/before.json"}}));
  a.push_back(At(c.scene, c.frame + 2, {{"dump", "@OUT@/after.json"}}));
  ScenarioRun run("live_" + c.name, c.start, 600, "", json{{"actions", a}}.dump());
  json last = run.dump("final.json");
  ASSERT_TRUE(last.is_object()) << run.stderrText();
  EXPECT_EQ(last["frame"], 600) << "the program ended at the tap";
  json before = c.frame > 1 ? run.dump("before.json") : json::object();
  bool dialogueUp = false;
  for (auto& e : before.value("entities", json::array()))
    if (e["name"] == "ExitDialogue" && e["activeInHierarchy"] == true) dialogueUp = true;
  json after = run.dump("after.json");
  ASSERT_EQ(after["scene"], c.scene) << run.stderrText();
  if (dialogueUp) {
    EXPECT_EQ(Faders(after), 0) << "PLAY under the dialogue took the tap";
    EXPECT_EQ(last["scene"], c.scene);
  } else {
    EXPECT_EQ(Faders(after), 1) << "PLAY took the tap once";
    EXPECT_EQ(last["scene"], "PreStage1") << "the run started";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, MenuLiveFrames, ::testing::ValuesIn(LiveCases()),
                         [](const auto& i) { return i.param.name; });

// The rows above are not all alike: a tap right after No finds the dialogue still up.
TEST(MenuLiveFrames, TheClosingDialogueCoversPlayForSomeFramesAfterNo) {
  int up = 0, free = 0;
  for (int k : {1, 3, 13}) {
    json a = json::array({At("Main", 30, {{"back", true}}), At("Main", 70, {{"back", true}})});
    a.push_back(At("Main", 70 + k, {{"dump", "@OUT@/d.json"}}));
    ScenarioRun run("live_closing_" + std::to_string(k), "Main", 100, "", json{{"actions", a}}.dump());
    bool on = false;
    const json d = run.dump("d.json");
    for (auto& e : d["entities"])
      if (e["name"] == "ExitDialogue" && e["activeInHierarchy"] == true) on = true;
    (on ? up : free)++;
  }
  EXPECT_EQ(up, 2);
  EXPECT_EQ(free, 1);
}

// ---- the pause screen's exit dialogue ----

struct PauseCase {
  std::string name;
  json before;
  int frame;  // of Stage1
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

std::vector<PauseCase> PauseCases() {
  std::vector<PauseCase> out;
  const json open = json::array({At("Stage1", 40, {{"back", true}}),
                                 At("Stage1", 70, {{"click", "ControlCam/PauseScreen/ExitBtn"}})});
  for (int k : {0, 1, 2, 5, 10, 15, 20, 30, 50}) out.push_back({"AfterExitPlus" + std::to_string(k), open, 70 + k});
  json no = open;
  no.push_back(At("Stage1", 130, {{"click", "ControlCam/PauseScreen/ExitDialogue/ExitNo"}}));
  for (int k : {1, 3, 8, 14, 30}) out.push_back({"AfterNoPlus" + std::to_string(k), no, 130 + k});
  json key = open;
  key.push_back(At("Stage1", 130, {{"back", true}}));
  for (int k : {1, 3, 8, 30}) out.push_back({"AfterBackKeyPlus" + std::to_string(k), key, 130 + k});
  return out;
}

class PauseExitLiveFrames : public ::testing::TestWithParam<PauseCase> {};

// A tap on YES leaves the run only when YES was shown as the frame before ended.
TEST_P(PauseExitLiveFrames, YesLeavesOnlyWhenShown) {
  const PauseCase& c = GetParam();
  json a = c.before;
  Tap(a, "Stage1", c.frame, kPauseYes);
  a.push_back(At("Stage1", c.frame - 1, {{"dump", "@OUT@/before.json"}}));
  ScenarioRun run("pause_live_" + c.name, "Stage1", c.frame + 200, "", json{{"actions", a}}.dump());
  json before = run.dump("before.json");
  ASSERT_EQ(before["scene"], "Stage1") << run.stderrText();
  const bool shown = Shown(before, 0.85f, "ExitYes");
  json last = run.dump("final.json");
  EXPECT_EQ(last["scene"], shown ? "Main" : "Stage1") << (shown ? "YES was shown" : "YES was not shown");
}

INSTANTIATE_TEST_SUITE_P(Rows, PauseExitLiveFrames, ::testing::ValuesIn(PauseCases()),
                         [](const auto& i) { return i.param.name; });

// ---- Return on an exit dialogue ----

struct KeyCase {
  const char* name;
  const char* scene;
  json actions;
  int frames;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ExitDialogueKeys : public ::testing::TestWithParam<KeyCase> {};

// The ring starts on the harmless answer: Return, Return answers No.
TEST_P(ExitDialogueKeys, ReturnReturnAnswersNo) {
  const KeyCase& c = GetParam();
  json a = c.actions;
  ScenarioRun run(std::string("keys_") + c.name, c.scene, c.frames, "", json{{"actions", a}}.dump());
  json focused = run.dump("focused.json");
  ASSERT_TRUE(focused.is_object()) << run.stderrText();
  std::string on;
  for (auto& e : focused["entities"])
    for (auto& b : e["behaviours"])
      if (b["type"] == "MenuFocus" && e["activeInHierarchy"] == true) on = b["fields"]["focused"].dump();
  EXPECT_NE(on.find("ExitNo"), std::string::npos) << "the first Return focuses No: " << on;
  json last = run.dump("final.json");
  EXPECT_EQ(last["frame"], c.frames) << "the program went on";
  EXPECT_EQ(last["scene"], c.scene) << "nobody left";
  for (auto& e : last["entities"]) {
    if (e["name"] != "ExitDialogue") continue;
    EXPECT_EQ(e["activeInHierarchy"], false) << "No closed the dialogue";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ExitDialogueKeys,
    ::testing::Values(
        KeyCase{"Menu", "Main",
                json::array({At("Main", 30, {{"key", "Escape"}}), At("Main", 60, {{"key", "Return"}}),
                             At("Main", 60, {{"dump", "@OUT@/focused.json"}}), At("Main", 62, {{"key", "Return"}})}),
                120},
        KeyCase{"MenuFromTheExitButton", "Main",
                json::array({At("Main", 40, {{"key", "Down"}}), At("Main", 42, {{"key", "Right"}}),
                             At("Main", 44, {{"key", "Right"}}), At("Main", 46, {{"key", "Return"}}),
                             At("Main", 90, {{"key", "Return"}}), At("Main", 90, {{"dump", "@OUT@/focused.json"}}),
                             At("Main", 92, {{"key", "Return"}})}),
                140},
        KeyCase{"PauseScreen", "Stage1",
                json::array({At("Stage1", 40, {{"key", "Escape"}}),
                             At("Stage1", 70, {{"click", "ControlCam/PauseScreen/ExitBtn"}}),
                             At("Stage1", 110, {{"key", "Return"}}), At("Stage1", 110, {{"dump", "@OUT@/focused.json"}}),
                             At("Stage1", 112, {{"key", "Return"}})}),
                160}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- every control pressed twice ----

struct TwiceCase {
  const char* name;
  const char* start;
  json actions;       // the presses; "@OUT@/before.json" is dumped before the first
  const char* scene;  // where "@OUT@/after.json" is dumped, at frame `check`
  int check;
  int clicks;         // click sounds between the two dumps
  int faders;         // scene fades running at the second dump
};
void PrintTo(const TwiceCase& c, std::ostream* os) { *os << c.name; }

class PressedTwice : public ::testing::TestWithParam<TwiceCase> {};

TEST_P(PressedTwice, ActsOnce) {
  const TwiceCase& c = GetParam();
  json a = c.actions;
  a.push_back(At(c.scene, c.check, {{"dump", "@OUT@/after.json"}}));
  ScenarioRun run(std::string("twice_") + c.name, c.start, 400, "", json{{"actions", a}}.dump());
  json before = run.dump("before.json"), after = run.dump("after.json");
  ASSERT_TRUE(before.is_object() && after.is_object()) << run.stderrText();
  EXPECT_EQ(Clicks(after) - Clicks(before), c.clicks);
  EXPECT_EQ(Faders(after), c.faders);
}

json Seq(std::initializer_list<json> items) {
  json out = json::array();
  for (auto& x : items) out.push_back(x);
  return out;
}
json TapAt(const char* scene, int frame, const json& where) {
  json a = json::array();
  Tap(a, scene, frame, where);
  return a;
}
json Join(std::initializer_list<json> parts) {
  json out = json::array();
  for (auto& p : parts)
    for (auto& x : p) out.push_back(x);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PressedTwice,
    ::testing::Values(
        // PLAY: the second tap comes while the fade to the first card runs.
        TwiceCase{"PlayTwice", "Main",
                  Join({Seq({At("Main", 29, {{"dump", "@OUT@/before.json"}})}), TapAt("Main", 30, kOnPlay),
                        TapAt("Main", 31, kOnPlay)}),
                  "Main", 40, 1, 1},
        TwiceCase{"PlayEarlyAndLate", "Main",
                  Join({Seq({At("Main", 1, {{"dump", "@OUT@/before.json"}})}), TapAt("Main", 2, kOnPlay),
                        TapAt("Main", 30, kOnPlay)}),
                  "Main", 35, 1, 1},
        // No: the second tap lands where No was, on the closing dialogue or on PLAY.
        TwiceCase{"NoTwice", "Main",
                  Join({Seq({At("Main", 30, {{"back", true}}), At("Main", 69, {{"dump", "@OUT@/before.json"}})}),
                        TapAt("Main", 70, kMenuNo), TapAt("Main", 71, kMenuNo)}),
                  "Main", 100, 1, 0},
        TwiceCase{"NoAndATapWhileItCloses", "Main",
                  Join({Seq({At("Main", 30, {{"back", true}}), At("Main", 69, {{"dump", "@OUT@/before.json"}})}),
                        TapAt("Main", 70, kMenuNo), TapAt("Main", 75, kMenuNo)}),
                  "Main", 100, 1, 0},
        TwiceCase{"ExitButtonTwice", "Main",
                  Seq({At("Main", 39, {{"dump", "@OUT@/before.json"}}), At("Main", 40, {{"click", "MenuCanvas/ExitBtn"}}),
                       At("Main", 41, {{"click", "MenuCanvas/ExitBtn"}})}),
                  "Main", 60, 1, 0},
        TwiceCase{"HowToBackTwice", "Main",
                  Seq({At("Main", 40, {{"click", "MenuCanvas/HowBtn"}}),
                       At("HowToPlay", 29, {{"dump", "@OUT@/before.json"}}),
                       At("HowToPlay", 30, {{"click", "ScreenCanvas/Back"}}),
                       At("HowToPlay", 31, {{"click", "ScreenCanvas/Back"}})}),
                  "HowToPlay", 35, 1, 1},
        TwiceCase{"ScoresBackButtonThenKey", "Main",
                  Seq({At("Main", 40, {{"click", "MenuCanvas/HiBtn"}}),
                       At("Highscores", 29, {{"dump", "@OUT@/before.json"}}),
                       At("Highscores", 30, {{"click", "ScreenCanvas/Back"}}), At("Highscores", 32, {{"back", true}})}),
                  "Highscores", 35, 1, 1},
        TwiceCase{"PauseExitNoTwice", "Stage1",
                  Seq({At("Stage1", 40, {{"back", true}}), At("Stage1", 70, {{"click", "ControlCam/PauseScreen/ExitBtn"}}),
                       At("Stage1", 129, {{"dump", "@OUT@/before.json"}}),
                       At("Stage1", 130, {{"click", "ControlCam/PauseScreen/ExitDialogue/ExitNo"}}),
                       At("Stage1", 131, {{"click", "ControlCam/PauseScreen/ExitDialogue/ExitNo"}})}),
                  "Stage1", 150, 1, 0}),
    [](const auto& i) { return std::string(i.param.name); });


// ---- the final card, reached by a run that met every objective ----

// The fixture scene meets the eight objectives and proceeds to the card; Return on the
// card's first frame (its button still far off screen) proceeds, once.
TEST(FinalCardScenario, ReturnOnTheFirstFrameProceedsOnce) {
  json a = json::array({At("ToTheFinalCard", 5, {{"call", "PreStageScript.ProceedButtonn"}, {"on", "Canvas/Card"}}),
                        At("PreStage9", 1, {{"key", "Return"}}), At("PreStage9", 2, {{"key", "Return"}}),
                        At("ToTheFinalCard", 6, {{"dump", "@OUT@/before.json"}}),
                        At("PreStage9", 1, {{"dump", "@OUT@/card.json"}}), At("PreStage9", 3, {{"dump", "@OUT@/after.json"}})});
  ScenarioRun run("final_card", "ToTheFinalCard", 200, "", json{{"actions", a}}.dump());
  json before = run.dump("before.json"), card = run.dump("card.json"), after = run.dump("after.json");
  ASSERT_EQ(card["scene"], "PreStage9") << run.stderrText();
  const json* hint = Named(card, "Hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ((*hint)["activeInHierarchy"], true) << "the hint is up from the first frame";
  EXPECT_EQ(Faders(after), 1);
  EXPECT_EQ(after["statics"]["Variables.Lives"], before["statics"]["Variables.Lives"].get<int>() + 1) << "one life, once";
  EXPECT_EQ(run.dump("final.json")["scene"], "Stage9");
}

}  // namespace
}  // namespace nh::scenarios
