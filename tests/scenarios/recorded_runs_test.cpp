// Everything the game records, it replays: a run is either refused before its recording
// starts, with one line, or recorded and then played back with every state hash equal.
// Each limit is tried at the largest value a replay holds and at the first it does not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace nh::scenarios {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct RecordCase {
  const char* name;
  std::string args;                           // the run, @DIR@ its folder; --record is added
  std::map<std::string, std::string> files;   // written into the folder first
  std::vector<std::string> refused;           // empty: recorded; else the one line mentions these, in order
};

// {"actions": [...]} with `count` copies of one action at frame 2.
std::string Many(int count, const json& action) {
  json doc = {{"actions", json::array()}};
  json a = action;
  a["frame"] = 2;
  for (int i = 0; i < count; ++i) doc["actions"].push_back(a);
  return doc.dump();
}

std::string SetText(const std::string& text) {
  return json{{"actions", {{{"frame", 2}, {"set", {{"SceneChanger.BossName", text}}}, {"on", "StageEnd"}}}}}.dump();
}

std::vector<RecordCase> Cases() {
  const std::string kRun = "--headless --scene Stage1 --frames 5";
  const std::string kScript = kRun + " --input @DIR@/in.json";
  const std::string kSettings = kRun + " --settings @DIR@/settings.txt";
  const json axes = {{"axes", {0.25, 0}}};
  return {
      // The window's shape: a replay holds 0.01 to 100 (width over height).
      {"SizeBeyondTheShapesAReplayHolds", kRun + " --size 16384x64", {}, {"line 8", "\"view\"", "0.01 to 100", "not recorded"}},
      {"SizeAtTheWidestShape", kRun + " --size 6400x64", {}, {}},
      {"SizeJustPastTheWidestShape", kRun + " --size 6401x64", {}, {"\"view\"", "not recorded"}},
      {"SizeAtTheTallestShape", kRun + " --size 64x6400", {}, {}},
      {"SizeJustPastTheTallestShape", kRun + " --size 64x6401", {}, {"\"view\"", "not recorded"}},
      // Events in one frame: a replay keeps 4096 of them; a key tap is two.
      {"FiveThousandActionsInOneFrame", kScript, {{"in.json", Many(5000, axes)}}, {"in.json", "actions[4096]", "frame 2", "more than 4096"}},
      {"AsManyActionsAsAFrameKeeps", kScript, {{"in.json", Many(4096, axes)}}, {}},
      {"OneActionPastAFrame", kScript, {{"in.json", Many(4097, axes)}}, {"actions[4096]", "more than 4096"}},
      {"KeyTapsFillingAFrame", kScript, {{"in.json", Many(2048, {{"key", "Space"}})}}, {}},
      {"OneKeyTapPastAFrame", kScript, {{"in.json", Many(2049, {{"key", "Space"}})}}, {"actions[2048]", "more than 4096"}},
      // A set's value: up to 256 characters as JSON, spaces and all.
      {"SetOfA300CharacterString", kScript, {{"in.json", SetText(std::string(300, 'x'))}}, {"in.json", "actions[0]", "a set needs", "256"}},
      {"SetOfTheLongestText", kScript, {{"in.json", SetText(std::string(254, 'x'))}}, {}},
      {"SetOneCharacterPastTheLongest", kScript, {{"in.json", SetText(std::string(255, 'x'))}}, {"actions[0]", "a set needs"}},
      {"SetOfTheLongestTextWithSpaces", kScript, {{"in.json", SetText(std::string(127, ' ') + std::string(127, 'y'))}}, {}},
      // An ads script's placement with a newline never reaches a recording.
      {"AdsPlacementWithANewline", kRun + " --ads script:@DIR@/ads.json", {{"ads.json", R"({"alt": {"placement": "reward\nVideo"}})"}},
       {"ads.json", "placement", "got \"reward?Video\""}},
      // Settings keys: what the store drops is not in the recording, what it keeps replays.
      {"SettingsKeyWithATab", kSettings, {{"settings.txt", "Vol\tume=3\nMusic=0\n"}}, {}},
      {"SettingsKeyOfTheLongestLength", kSettings, {{"settings.txt", std::string(128, 'k') + "=1\n"}}, {}},
      {"SettingsKeyPastTheLongest", kSettings, {{"settings.txt", std::string(129, 'k') + "=1\n"}}, {}},
      // The fixed step: up to a second a frame.
      {"StepOfASecond", kRun + " --dt 1", {}, {}},
  };
}

class RecordedRun : public ::testing::TestWithParam<RecordCase> {};

ProgramRun Game(const std::string& args) {
  return RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 '" + std::string(NH_BINARY) + "' " + args + " 2>&1");
}

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("settings: ", 0) != 0 && l.rfind("note: ", 0) != 0) lines.push_back(l);  // said and kept playing
  return lines;
}

TEST_P(RecordedRun, IsRefusedBeforeItStartsOrReplaysExactly) {
  const RecordCase& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("nh_recorded_" + std::string(c.name) + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (auto& [rel, text] : c.files) std::ofstream(dir / rel, std::ios::binary) << text;
  std::string args = c.args;
  for (size_t p; (p = args.find("@DIR@")) != std::string::npos;) args.replace(p, 5, dir.string());
  const fs::path rec = dir / "run.replay";
  const ProgramRun made = Game(args + " --record '" + rec.string() + "'");
  ASSERT_TRUE(made.exited) << made.out;
  if (!c.refused.empty()) {
    EXPECT_EQ(made.code, 1) << made.out;
    const auto lines = Lines(made.out);
    ASSERT_EQ(lines.size(), 1u) << made.out;
    size_t at = 0;
    for (auto& m : c.refused) {
      const size_t p = lines[0].find(m, at);
      ASSERT_NE(p, std::string::npos) << "wanted \"" << m << "\" after column " << at << " of:\n" << lines[0];
      at = p + m.size();
    }
    EXPECT_FALSE(fs::exists(rec)) << "a refused run leaves no recording";
  } else {
    ASSERT_EQ(made.code, 0) << made.out;
    ASSERT_TRUE(fs::exists(rec));
    const ProgramRun played = Game("--headless --replay '" + rec.string() + "'");
    EXPECT_EQ(played.code, 0) << played.out;
    EXPECT_NE(played.out.find("replay: 5 frames, 1 state hashes matched"), std::string::npos) << played.out;
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordedRun, ::testing::ValuesIn(Cases()), [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::scenarios
