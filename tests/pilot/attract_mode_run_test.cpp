// The menu's attract mode through the binary: twenty idle seconds on the menu start the
// expert pilot's demo under its label, input ends it, and the menu comes back with the
// run state, the settings and the high-score table as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "pilot_run_support.h"

namespace nh {
namespace {

using pilottest::Dir;
using pilottest::Game;
using pilottest::Read;

namespace fs = std::filesystem;
using json = nlohmann::json;

void Write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

json Dump(const std::string& file) { return json::parse(Read(file)); }

bool HasText(const json& dump, const std::string& text) { return dump.dump().find("\"" + text + "\"") != std::string::npos; }

const json kTapPlay = {{"pointer", "down"}, {"id", 1}, {"at", {0, -8}}};
const json kLiftPlay = {{"pointer", "up"}, {"id", 1}, {"at", {0, -8}}};

json At(int frame, json action) {
  action["frame"] = frame;
  return action;
}

// 20 s at 60 frames a second: quiet from the start, or from the last key.
TEST(AttractModeRun, TwentyIdleSecondsOnTheMenuStartTheDemo) {
  struct Case {
    const char* name;
    std::vector<json> input;
    int stillMenu, demo;  // frames to look at
  };
  const Case cases[] = {
      {"quiet", {}, 1190, 1210},
      {"a key at 10 s", {At(600, {{"key", "Space"}})}, 1790, 1810},
      {"a tap at 10 s", {At(600, {{"pointer", "down"}, {"id", 1}, {"at", {60, 30}}}), At(602, {{"pointer", "up"}, {"id", 1}, {"at", {60, 30}}})},
       1790, 1815},
  };
  Dir d("attract");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json actions = c.input;
    actions.push_back(At(c.stillMenu, {{"dump", d / "menu.json"}}));
    actions.push_back(At(c.demo, {{"dump", d / "demo.json"}}));
    Write(d / "in.json", json{{"actions", actions}}.dump());
    ProgramRun r = Game("--scene Main --attract --frames " + std::to_string(c.demo + 1) + " --input " + d / "in.json");
    ASSERT_EQ(r.code, 0) << r.out;
    const json menu = Dump(d / "menu.json"), demo = Dump(d / "demo.json");
    EXPECT_EQ(menu["scene"], "Main");
    EXPECT_EQ(demo["scene"], "Stage1");
    EXPECT_TRUE(HasText(demo, "DEMO")) << "no label says it is a demo";
    EXPECT_EQ(demo["statics"]["AudioSource.masterVolume"], 0) << "the demo is not silent";
  }
  // Without the option a headless run stays on the menu.
  Write(d / "in.json", json{{"actions", {At(1300, {{"dump", d / "plain.json"}})}}}.dump());
  ProgramRun r = Game("--scene Main --frames 1301 --input " + d / "in.json");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Dump(d / "plain.json")["scene"], "Main");
}

// The demo scores and the pilot holds fire and steers; a tap where PLAY is ends it and
// starts no run, the menu is as before the demo, and a second tap, on the menu, plays.
TEST(AttractModeRun, ATapEndsTheDemoAndTheMenuComesBackAsItWas) {
  Dir d("attract");
  const std::string table = "Highscore=9000\nHigh2=5000\nHigh3=1200\ncontrolside=1\n";
  Write(d / "s.txt", table);
  const std::vector<json> actions = {
      At(1100, {{"dump", d / "before.json"}}),
      At(2400, {{"dump", d / "demo.json"}}),
      At(2405, kTapPlay),
      At(2407, kLiftPlay),
      At(2420, {{"dump", d / "back.json"}}),
      At(2700, {{"dump", d / "after.json"}}),
      At(2710, kTapPlay),
      At(2712, kLiftPlay),
      At(2800, {{"dump", d / "played.json"}}),
  };
  Write(d / "in.json", json{{"actions", actions}}.dump());
  ProgramRun r = Game("--scene Main --attract --frames 2801 --settings " + d / "s.txt" + " --input " + d / "in.json");
  ASSERT_EQ(r.code, 0) << r.out;
  const json before = Dump(d / "before.json"), demo = Dump(d / "demo.json"), back = Dump(d / "back.json"),
             after = Dump(d / "after.json");
  ASSERT_EQ(before["scene"], "Main");
  ASSERT_EQ(demo["scene"], "Stage1");
  EXPECT_GT(demo["statics"]["Variables.Score"].get<int>(), 0) << "the demo's pilot scored nothing: the run state is not tested";
  for (const json* j : {&back, &after}) {
    EXPECT_EQ((*j)["scene"], "Main") << "the tap that ended the demo started a run";
    EXPECT_FALSE(HasText(*j, "DEMO"));
    EXPECT_EQ((*j)["statics"], before["statics"]);
    EXPECT_EQ((*j)["settings"], before["settings"]);
    EXPECT_EQ((*j)["entityCount"], before["entityCount"]) << "the stage left entities on the menu";
  }
  EXPECT_EQ(Read(d / "s.txt"), table) << "the demo wrote the settings file";
  EXPECT_NE(Dump(d / "played.json")["scene"], "Main") << "PLAY, tapped on the menu, did not start a run";
}

// A demo's scene changes are not input: a run with the demo cannot be recorded.
TEST(AttractModeRun, ItIsNotRecorded) {
  Dir d("attract");
  ProgramRun r = Game("--scene Main --attract --frames 10 --record " + d / "r.nhr");
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find("--record"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(d / "r.nhr"));
}

}  // namespace
}  // namespace nh
