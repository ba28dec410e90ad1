// The soak through the binary: the pilot's run from "Main" with random input mixed in
// is a record like any other, and its checks fail the run when a scene holds too many
// entities or the high-score table is out of order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "pilot_run_support.h"

namespace nh {
namespace {

using pilottest::Dir;
using pilottest::Game;
using pilottest::Read;

namespace fs = std::filesystem;

// A novice's run with the mixer: every kind of random input reaches the record (a tap
// of the second finger, the back key, P, the window's focus lost and back, both layout
// switches), the run goes from the menu through a game over into the continued stage (a
// seed whose novice loses its ships in Stage1 early: a retuned Stage1 may need another),
// it ends clean, and the record replays to the same hashes without the
// pilot or the mixer.
TEST(SoakRun, ARunWithRandomInputReachesTheScreensEndsCleanAndReplays) {
  Dir d("soak");
  ProgramRun r = Game("--scene Main --soak --autopilot novice --ads sim --seed 106 --frames 9000 --record " + d / "s.rec" +
                      " --settings " + d / "settings.txt" + " --dump " + d / "end.json");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("soak: FAULT"), std::string::npos) << r.out;
  for (const char* scene : {"Main", "PreStage1", "Stage1", "Continue", "Stage1cont"})
    EXPECT_NE(r.out.find(std::string("soak: scene ") + scene + " frames "), std::string::npos) << scene << "\n" << r.out;
  const std::string rec = Read(d / "s.rec");
  for (const char* input : {"\ndown 2 ", "\nup 2 ", "\nback", "\nkeydown P", "\nfocus lost", "\nfocus back",
                            "\nclick ControlSwitch", "\nclick SwitchButton"})
    EXPECT_NE(rec.find(input), std::string::npos) << "never in the record: " << input;

  ProgramRun replay = Game("--replay " + d / "s.rec");
  EXPECT_EQ(replay.code, 0) << replay.out;
  EXPECT_NE(replay.out.find("state hashes matched"), std::string::npos) << replay.out;
  // The same seed is the same soak.
  ProgramRun again = Game("--scene Main --soak --autopilot novice --ads sim --seed 106 --frames 9000 --record " + d / "again.rec");
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(Read(d / "again.rec"), rec);
}

// What the soak watches for, each shown by a start that has it: a scene over its
// entity bound, a high-score table out of order. Each fails the run with a line that
// says where.
TEST(SoakRun, ACrowdedSceneOrATableOutOfOrderFailsTheSoak) {
  Dir d("soak");
  fs::create_directories(d / "data/scenes");
  {
    nlohmann::json crowd = nlohmann::json::array();
    for (int i = 0; i < 400; ++i) crowd.push_back({{"name", "E" + std::to_string(i)}});
    std::ofstream(d / "data/scenes/Crowd.json") << crowd.dump();
  }
  std::ofstream(d / "bad.txt") << "# ninth-horizon settings v1\nHighscore=5\nHigh2=9\nHigh3=1\n";
  struct Case {
    std::string args, says;
  } cases[] = {
      {"--data " + d / "data" + " --scene Crowd", "soak: FAULT frame 1 in Crowd: 400 entities, more than 300"},
      {"--scene Main --settings " + d / "bad.txt", "soak: FAULT frame 1 in Main: high scores out of order: 5, 9, 1"},
  };
  for (const Case& c : cases) {
    ProgramRun r = Game(c.args + " --soak --frames 5");
    EXPECT_EQ(r.code, 3) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
  // The same starts without faults pass.
  ProgramRun calm = Game("--scene Main --soak --frames 5");
  EXPECT_EQ(calm.code, 0) << calm.out;
}

TEST(SoakRun, ASoakIsHeadlessWithoutScreenshotsAndNotAReplay) {
  Dir d("soak");
  ProgramRun record = Game("--scene Main --frames 10 --record " + d / "r.rec");
  ASSERT_EQ(record.code, 0) << record.out;
  ProgramRun both = Game("--soak --replay " + d / "r.rec");
  EXPECT_NE(both.code, 0);
  EXPECT_NE(both.out.find("--soak excludes --replay"), std::string::npos) << both.out;
  ProgramRun shot = Game("--soak --frames 5 --screenshot 2:" + d / "s.png");
  EXPECT_NE(shot.code, 0);
  EXPECT_NE(shot.out.find("--screenshot excludes --soak"), std::string::npos) << shot.out;
  ProgramRun window = RunCommand(std::string("\"") + NH_BINARY + "\" --soak --frames 5 2>&1");
  EXPECT_EQ(window.code, 2) << window.out;
  EXPECT_NE(window.out.find("--soak runs headless only"), std::string::npos) << window.out;
}

}  // namespace
}  // namespace nh
