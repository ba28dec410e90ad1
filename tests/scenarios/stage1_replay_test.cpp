// A recorded Stage1 run (the stick, held fire and the special weapon for 3,000
// frames) replays with every state hash equal, headless and in a window; a replay
// whose input was changed reports where the states part; one of other data, another
// version or an older format is refused before it runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "program_run.h"
#include "session/session.h"

namespace nh::scenarios {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Proc {
  int code = -1;
  std::string err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The game binary with these arguments; what it printed on stderr. Windows open on the
// offscreen driver with two rasteriser threads, so a window costs what a test may.
Proc RunGame(const fs::path&, const std::string& args, const std::string& env = "") {
  const ProgramRun r = RunCommand(env + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 '" + std::string(NH_BINARY) +
                                  "' " + args + " 2>&1 > /dev/null");
  return {r.exited ? r.code : -1, r.out};
}

// The recorded run: the scenario's script with a dump every 100 frames to see what
// it did, recorded into `dir`; the outcome is kept beside it for the cases to read.
Proc MakeRecording(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  json script = json::parse(Slurp(std::string(NH_SCENARIOS) + "/stage1_replay.json"));
  for (int f = 100; f <= 3000; f += 100)
    script["actions"].push_back({{"frame", f}, {"dump", (dir / ("f" + std::to_string(f) + ".json")).string()}});
  std::ofstream(dir / "script.json") << script.dump();
  Proc made = RunGame(dir, "--headless --scene Stage1 --frames 3000 --input '" + (dir / "script.json").string() + "' --record '" +
                               (dir / "run.nhr").string() + "' --dump '" + (dir / "recorded.json").string() + "'");
  std::ofstream(dir / "made.txt", std::ios::binary) << made.code << "\n" << made.err;
  return made;
}

// One recording shared by the cases. Under ctest a fixture makes it once for the
// whole run (NH_STAGE1_RECORDING names its folder); a test program run by hand makes
// its own. Each process writes what it makes into a folder of its own.
struct Recording {
  fs::path dir, file, out;
  Proc made;
  bool own = false;
  Recording() {
    out = fs::temp_directory_path() / ("nh_stage1_replay_" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const char* shared = std::getenv("NH_STAGE1_RECORDING");
    if (shared && *shared) {
      dir = shared;
      std::string text = Slurp(dir / "made.txt");
      size_t nl = text.find('\n');
      made = nl == std::string::npos ? Proc{-1, "no recording in " + dir.string() + ": its fixture did not run"}
                                     : Proc{std::atoi(text.substr(0, nl).c_str()), text.substr(nl + 1)};
    } else {
      dir = out / "recording";
      made = MakeRecording(dir);
    }
    file = dir / "run.nhr";
  }
  ~Recording() { fs::remove_all(out); }
  // A dump the recording made, or one a case wrote into its own folder.
  json dump(const std::string& name) const {
    const fs::path p = fs::exists(out / name) ? out / name : dir / name;
    return json::parse(Slurp(p), nullptr, false);
  }
  // A copy of the recording with one line changed; the frame the line belongs to.
  int variant(const std::string& from, const std::string& to, const fs::path& to_file) const {
    std::string text = Slurp(file);
    size_t at = text.find("\n" + from + "\n");
    if (at == std::string::npos) return -1;
    int frame = 0;
    for (size_t p = 0; (p = text.find("\nf ", p)) != std::string::npos && p <= at; ++p) ++frame;
    text.replace(at + 1, from.size(), to);
    std::ofstream(to_file, std::ios::binary) << text;
    return frame;
  }
};

Recording& Shared() {
  static Recording r;
  return r;
}

// The fixture's step under ctest: the recording every case of this program replays.
TEST(Stage1Recording, Make) {
  const char* shared = std::getenv("NH_STAGE1_RECORDING");
  ASSERT_TRUE(shared && *shared) << "NH_STAGE1_RECORDING names the folder to record into";
  Proc made = MakeRecording(shared);
  EXPECT_EQ(made.code, 0) << made.err;
}

TEST(Stage1Replay, TheRecordedRunSteersFiresAndLaunches) {
  Recording& r = Shared();
  ASSERT_EQ(r.made.code, 0) << r.made.err;
  std::string text = Slurp(r.file);
  EXPECT_NE(text.find("\nend 3000\n"), std::string::npos);
  EXPECT_NE(text.find("\nhash 3000 "), std::string::npos);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  int launches = 0, stock = -1;
  for (int f = 100; f <= 3000; f += 100) {
    json d = r.dump("f" + std::to_string(f) + ".json");
    ASSERT_TRUE(d.is_object()) << f;
    const json& s = d["statics"];
    int now = s["Variables.Bombs"].get<int>() + s["Variables.LaserBombs"].get<int>() + s["Variables.LineBombs"].get<int>() +
              s["Variables.HomingMissiles"].get<int>();
    if (stock >= 0 && now < stock) ++launches;
    stock = now;
    for (auto& e : d["entities"])
      if (e["tag"] == "Player" && e["activeInHierarchy"] == true) {
        minX = std::min(minX, e["position"][0].get<float>());
        maxX = std::max(maxX, e["position"][0].get<float>());
        minY = std::min(minY, e["position"][1].get<float>());
        maxY = std::max(maxY, e["position"][1].get<float>());
      }
  }
  EXPECT_GT(maxX - minX, 4) << "steered across";
  EXPECT_GT(maxY - minY, 4) << "steered up and down";
  EXPECT_GT(r.dump("recorded.json")["statics"]["Variables.Score"].get<int>(), 0) << "its shots hit";
  EXPECT_GE(launches, 1) << "the special weapon went off";
}

TEST(Stage1Replay, HeadlessEveryHashMatchesAndTheStateEndsTheSame) {
  Recording& r = Shared();
  ASSERT_EQ(r.made.code, 0) << r.made.err;
  Proc p = RunGame(r.out, "--headless --replay '" + r.file.string() + "' --dump '" + (r.out / "replayed.json").string() + "'");
  EXPECT_EQ(p.code, 0) << p.err;
  EXPECT_NE(p.err.find("replay: 3000 frames, 50 state hashes matched"), std::string::npos) << p.err;
  EXPECT_EQ(r.dump("replayed.json"), r.dump("recorded.json"));
}

TEST(Stage1Replay, ThroughTheWindowEveryHashMatches) {
  Recording& r = Shared();
  ASSERT_EQ(r.made.code, 0) << r.made.err;
  // A small window, not paced to the display: the world keeps the recorded view. The
  // system's OpenGL driver leaves allocations at exit that a sanitizer build would
  // count against the game, as the SDL tests also find.
  Proc p = RunGame(r.out, "--replay '" + r.file.string() + "' --unpaced --size 320x180", "ASAN_OPTIONS=detect_leaks=0 ");
  EXPECT_EQ(p.code, 0) << p.err;
  EXPECT_NE(p.err.find("replay: 3000 frames, 50 state hashes matched"), std::string::npos) << p.err;
}

// Changed inputs, each at a moment when it must tell: the fire button is missed, or a
// frame takes longer.
struct ChangeCase {
  const char* name;
  const char* from;
  const char* to;
};

class Stage1ReplayChanged : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(Stage1ReplayChanged, ReportsWhereTheStatesPart) {
  const ChangeCase& c = GetParam();
  Recording& r = Shared();
  ASSERT_EQ(r.made.code, 0) << r.made.err;
  fs::path changed = r.out / (std::string(c.name) + ".nhr");
  const int frame = r.variant(c.from, c.to, changed);
  ASSERT_GT(frame, 0) << c.from << " is in the recording";
  Proc p = RunGame(r.out, "--headless --replay '" + changed.string() + "'");
  EXPECT_EQ(p.code, 1);
  // Hashes are stored every 60 frames: the first one after the change tells.
  const int parts = (frame + 59) / 60 * 60;
  EXPECT_NE(p.err.find("parts from the recording at frame " + std::to_string(parts) + " "), std::string::npos) << p.err;
  EXPECT_NE(p.err.find(parts > 60 ? "last matched at frame " + std::to_string(parts - 60) : "the first stored hash"),
            std::string::npos)
      << p.err;
  EXPECT_EQ(p.err.find("replay: "), std::string::npos) << "no line of success";
}

INSTANTIATE_TEST_SUITE_P(Inputs, Stage1ReplayChanged,
                         ::testing::Values(ChangeCase{"fireMissed", "down 2 72.9 -33", "down 2 0 0"},
                                           ChangeCase{"longerFrame", "f 0.016666668\ndown 1 -67.9 -29", "f 0.02\ndown 1 -67.9 -29"},
                                           ChangeCase{"longerFrameLater", "f 0.016666668\naxes -0.5 -0.3", "f 0.02\naxes -0.5 -0.3"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Stage1Replay, AnotherVersionIsRefusedInOneLine) {
  Recording& r = Shared();
  ASSERT_EQ(r.made.code, 0) << r.made.err;
  std::string text = Slurp(r.file);
  size_t at = text.find("\nversion ");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, text.find('\n', at + 1) - at, "\nversion 0.0.1-old");
  fs::path old = r.out / "old.nhr";
  std::ofstream(old, std::ios::binary) << text;
  Proc p = RunGame(r.out, "--headless --replay '" + old.string() + "' --dump '" + (r.out / "none.json").string() + "'");
  EXPECT_EQ(p.code, 1);
  EXPECT_EQ(p.err, "error: " + old.string() + ": recorded by version 0.0.1-old, this is version " + GameVersion() + ": not replayed\n");
  EXPECT_FALSE(fs::exists(r.out / "none.json")) << "nothing ran";
}

// A recording of the older format, whose state hashes were taken another way, is
// refused before it runs rather than parting at its first stored hash.
TEST(Stage1Replay, AnOlderFormatIsRefusedInOneLine) {
  Recording& r = Shared();
  ASSERT_EQ(r.made.code, 0) << r.made.err;
  std::string text = Slurp(r.file);
  const size_t nl = text.find('\n');
  ASSERT_NE(nl, std::string::npos);
  text.replace(0, nl, "ninth-horizon replay 1");
  fs::path old = r.out / "format1.nhr";
  std::ofstream(old, std::ios::binary) << text;
  Proc p = RunGame(r.out, "--headless --replay '" + old.string() + "' --dump '" + (r.out / "none1.json").string() + "'");
  EXPECT_EQ(p.code, 1);
  EXPECT_EQ(p.err, "error: " + old.string() +
                       ": line 1: \"ninth-horizon replay 1\" is a replay format this version does not read (it reads \"ninth-horizon replay 2\")\n");
  EXPECT_FALSE(fs::exists(r.out / "none1.json")) << "nothing ran";
}

TEST(Stage1Replay, ChangedDataIsRefusedInOneLine) {
  fs::path dir = fs::temp_directory_path() / ("nh_replay_data_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data/sounds");
  std::ofstream(dir / "data/sounds/extra.json") << R"({"wave": "sine", "length": 0.1})";
  const std::string data = " --data '" + (dir / "data").string() + "'";
  Proc rec = RunGame(dir, "--headless --scene Stage1 --frames 10 --record '" + (dir / "r.nhr").string() + "'" + data);
  ASSERT_EQ(rec.code, 0) << rec.err;
  Proc same = RunGame(dir, "--headless --replay '" + (dir / "r.nhr").string() + "'" + data);
  EXPECT_EQ(same.code, 0) << same.err;
  std::ofstream(dir / "data/sounds/extra.json") << R"({"wave": "sine", "length": 0.2})";
  Proc p = RunGame(dir, "--headless --replay '" + (dir / "r.nhr").string() + "'" + data);
  EXPECT_EQ(p.code, 1);
  EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
  EXPECT_NE(p.err.find("recorded with other game data"), std::string::npos) << p.err;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nh::scenarios
