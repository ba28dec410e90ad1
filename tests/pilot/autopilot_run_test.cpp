// The pilot through the binary: its runs are records like any other, the same for the
// same seed and level, and it plays from the menu into a stage.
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

// The pilot only writes input records: its run, recorded, plays back without it to the
// same state hashes and the same end; and a seed and a level make one run.
TEST(AutopilotRun, ItsRunReplaysFromTheRecordAloneAndRepeatsForTheSameSeed) {
  Dir d("pilot");
  auto fly = [&](const std::string& level, int seed, const std::string& name) {
    ProgramRun r = Game("--scene Stage1 --frames 1200 --autopilot " + level + " --seed " + std::to_string(seed) + " --record " +
                        d / (name + ".rec") + " --dump " + d / (name + ".json"));
    EXPECT_EQ(r.code, 0) << r.out;
    return Read(d / (name + ".rec"));
  };
  const std::string first = fly("skilled", 5, "a");
  ASSERT_NE(first.find("keydown Z"), std::string::npos) << "it never fired";
  ASSERT_NE(first.find("axes "), std::string::npos) << "it never steered";

  ProgramRun replay = Game("--replay " + d / "a.rec" + " --dump " + d / "replayed.json");
  EXPECT_EQ(replay.code, 0) << replay.out;
  EXPECT_NE(replay.out.find("state hashes matched"), std::string::npos) << replay.out;
  const auto flown = nlohmann::json::parse(Read(d / "a.json")), replayed = nlohmann::json::parse(Read(d / "replayed.json"));
  EXPECT_EQ(flown["statics"], replayed["statics"]);
  EXPECT_EQ(flown["entities"], replayed["entities"]);

  EXPECT_EQ(fly("skilled", 5, "again"), first) << "the same seed and level flew another run";
  EXPECT_NE(fly("skilled", 6, "seed6"), first) << "the seed changes nothing";
  EXPECT_NE(fly("expert", 5, "expert"), first) << "the level changes nothing";
}

// From the menu it starts a run: PLAY, the first card's PROCEED, and into the stage.
TEST(AutopilotRun, FromTheMenuItStartsARunAndEntersTheFirstStage) {
  Dir d("pilot");
  ProgramRun r = Game("--scene Main --frames 1200 --autopilot expert --dump " + d / "end.json");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto end = nlohmann::json::parse(Read(d / "end.json"));
  EXPECT_EQ(end["scene"], "Stage1");
}

// The window losing focus pauses the stage: the pilot taps RESUME, as a player coming
// back would, and flies on with its guns firing again.
TEST(AutopilotRun, APauseFromLostFocusIsResumedAndTheFlightGoesOn) {
  Dir d("pilot");
  std::ofstream(d / "focus.json") << R"({"actions": [{"frame": 200, "focus": true}, {"frame": 202, "focus": false}]})";
  ProgramRun r = Game("--scene Stage1 --frames 900 --autopilot skilled --input " + d / "focus.json" + " --dump " + d / "end.json");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto end = nlohmann::json::parse(Read(d / "end.json"));
  EXPECT_EQ(end["timeScale"], 1.0);
  for (auto& e : end["entities"])
    if (e["name"] == "PauseScreen") {
      EXPECT_FALSE(e["activeInHierarchy"].get<bool>());
    }
  EXPECT_GT(end["statics"]["Variables.Score"].get<int>(), 0);
}

// Its ships all lost (a novice in Stage7 loses them within a minute), it says YES to
// the continue, sits through the video until the card says it may close it, closes it
// and flies the stage again; the run replays, the ad's outcomes with it.
TEST(AutopilotRun, ThroughAGameOverItWatchesTheVideoAndContinues) {
  Dir d("pilot");
  ProgramRun r = Game("--scene Stage7 --frames 6000 --autopilot novice --seed 1 --ads sim --record " + d / "c.rec" + " --dump " +
                      d / "end.json");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto end = nlohmann::json::parse(Read(d / "end.json"));
  EXPECT_TRUE(end["scene"] == "Stage7" || end["scene"] == "Continue") << end["scene"];
  EXPECT_LT(end["statics"]["Variables.continues"].get<int>(), 3) << "no continue taken";
  const std::string rec = Read(d / "c.rec");
  EXPECT_NE(rec.find(" earned"), std::string::npos) << "the reward was not waited for";
  ProgramRun replay = Game("--replay " + d / "c.rec");
  EXPECT_EQ(replay.code, 0) << replay.out;
}

TEST(AutopilotRun, AnUnknownLevelOrAReplayIsRefusedWithTheReason) {
  Dir d("pilot");
  ProgramRun unknown = Game("--scene Stage1 --frames 10 --autopilot wizard");
  EXPECT_NE(unknown.code, 0);
  EXPECT_NE(unknown.out.find("--autopilot: wizard not in {novice,skilled,expert}"), std::string::npos) << unknown.out;
  ProgramRun record = Game("--scene Stage1 --frames 10 --record " + d / "r.rec");
  ASSERT_EQ(record.code, 0) << record.out;
  ProgramRun both = Game("--autopilot skilled --replay " + d / "r.rec");
  EXPECT_NE(both.code, 0);
  EXPECT_NE(both.out.find("--autopilot excludes --replay"), std::string::npos) << both.out;
}

}  // namespace
}  // namespace nh
