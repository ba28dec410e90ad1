// Lines that say what really happened: a scene that is no plain file, a replay that is a
// folder, a replay whose line ends were changed, a replay whose events do not apply, a
// script's scene name that is no scene, a script's actions that never ran.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_run.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, named after the running test and the process id and removed
// at the end. It can only be built while a test runs, because the name comes from the current
// test's info.
struct Scratch {
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() /
          ("nh_messages_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    // Process ids are reused, so a folder left by a run that was cut short could carry the same
    // name.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
  // Reads and writes are binary so that line ends pass through unchanged, which the CRLF test
  // relies on.
  std::string text(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const fs::path& p, const std::string& t) const { std::ofstream(p, std::ios::binary) << t; }
};

// Runs the game through a shell without a real display or sound device. Error output is merged
// into the normal output, so one string holds every message. Arguments reach the shell as they
// are, so callers put paths in single quotes. A program that hangs is stopped after 60 seconds.
ProgramRun Game(const std::string& args) {
  return RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 '" + std::string(NH_BINARY) + "' " + args + " 2>&1");
}

TEST(Messages, ASceneThatIsNoPlainFileIsNamedSoByTheCheckAndTheLoad) {
  Scratch s;
  fs::create_directories(s.dir / "scenes");
  // A FIFO exists under the scene's name but is no regular file, and opening one for reading
  // normally blocks until a writer appears.
  ASSERT_EQ(::mkfifo((s.dir / "scenes/Pipe.json").c_str(), 0600), 0);
  const ProgramRun check = Game("--check-data --data '" + s.dir.string() + "'");
  EXPECT_EQ(check.code, 1) << check.out;
  EXPECT_NE(check.out.find("scenes/Pipe.json: cannot be read (not a regular file)"), std::string::npos) << check.out;
  const ProgramRun run = Game("--headless --frames 2 --data '" + s.dir.string() + "' --scene Pipe");
  EXPECT_TRUE(run.exited) << "reading a FIFO must not wait for a writer";
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_NE(run.out.find("not a regular file"), std::string::npos) << run.out;
  // The pipe does exist, so the message must not claim that the file is missing.
  EXPECT_EQ(run.out.find("no file"), std::string::npos) << run.out;
}

TEST(Messages, AReplayThatIsAFolderIsCalledAFolder) {
  Scratch s;
  fs::create_directories(s.dir / "run.replay");
  const ProgramRun r = Game("--headless --replay '" + (s.dir / "run.replay").string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("run.replay: a folder, not a replay file"), std::string::npos) << r.out;
}

// A short recorded run of the menu, replayed after an edit: CRLF line ends still replay
// exactly; an event that no longer applies fails the replay.
class EditedReplay : public ::testing::Test {
 protected:
  // Must stay declared before the path below, which is initialised from its folder.
  Scratch s;
  fs::path file = s.dir / "run.replay";
  std::string recorded;
  void SetUp() override {
    const ProgramRun r = Game("--headless --scene Main --frames 130 --record '" + file.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    recorded = s.text(file);
    // The edits look for lines starting with "f ", so a recording without one stops the test here.
    ASSERT_NE(recorded.find("\nf "), std::string::npos);
  }
};

TEST_F(EditedReplay, CrlfLineEndsReplayAsWritten) {
  std::string crlf;
  for (char c : recorded) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  s.write(file, crlf);
  const ProgramRun r = Game("--headless --replay '" + file.string() + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  // The same 130 frames that SetUp recorded, so the changed line ends cost no frame.
  EXPECT_NE(r.out.find("replay: 130 frames"), std::string::npos) << r.out;
}

TEST_F(EditedReplay, AnEventThatDoesNotApplyFailsTheReplay) {
  std::string edited = recorded;
  const size_t at = edited.find("\nf ", edited.find("\nf ") + 1);  // after the first frame's line
  // The position found above is the newline ahead of an "f " line. The search for that line's own
  // end therefore starts one further on; starting at the position itself would find the same
  // newline and put the event before the line.
  edited.insert(edited.find('\n', at + 1) + 1, "call MainMenuScript.PlayButton Nobody\n");
  s.write(file, edited);
  const ProgramRun r = Game("--headless --replay '" + file.string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("no entity Nobody"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 recorded event did not apply"), std::string::npos) << r.out;
}

TEST(Messages, AScriptsSetOfASceneNameIsHeldToTheSceneFiles) {
  Scratch s;
  const fs::path script = s.dir / "in.json";
  // The second scene is the control: a name that does exist must pass with status 0 and without
  // the message.
  for (auto [scene, code] : {std::pair{"Nowhere", 1}, std::pair{"Stage2", 0}}) {
    s.write(script, std::string(R"({"actions": [{"frame": 2, "set": {"PreStageScript.scene": ")") + scene +
                        R"("}, "on": "CardCanvas/Card"}]})");
    const ProgramRun r = Game("--headless --scene PreStage1 --frames 4 --input '" + script.string() + "'");
    EXPECT_EQ(r.code, code) << scene << ":\n" << r.out;
    // One check for both cases. For "Nowhere" the first mention of the message must be the one
    // quoting that name; for "Stage2" there must be no mention.
    EXPECT_EQ(r.out.find("no scene named"), code ? r.out.find("no scene named \"Nowhere\"") : std::string::npos) << r.out;
  }
}

TEST(Messages, ActionsThatNeverRanAreListedInOneLineAtTheEnd) {
  Scratch s;
  const fs::path script = s.dir / "in.json";
  // Of the four actions, numbered from 0, the first and last fall within a run of 10 frames.
  // Number 1 lies past its end and number 2 waits for a scene that is never reached.
  s.write(script, R"({"actions": [{"frame": 2, "key": "Space"}, {"frame": 900, "key": "Space"},
    {"frame": 3, "scene": "Stage7", "key": "A"}, {"frame": 10, "dump": ")" + (s.dir / "late.json").string() + R"("}]})");
  const ProgramRun r = Game("--headless --scene Main --frames 10 --input '" + script.string() + "'");
  EXPECT_EQ(r.code, 0) << "a note, not an error:\n" << r.out;
  EXPECT_NE(r.out.find("in.json: 2 actions never ran (past the run's end or in a scene it did not reach): actions[1] (frame 900), "
                       "actions[2] (frame 3 of Stage7)"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(fs::exists(s.dir / "late.json")) << "a dump on the last frame ran";
  // With 900 frames the action at frame 900 runs as well, since the last frame counts. Only the
  // one for "Stage7" is left, and the note turns to the singular.
  const ProgramRun all = Game("--headless --scene Main --frames 900 --input '" + script.string() + "'");
  EXPECT_NE(all.out.find("1 action never ran"), std::string::npos) << all.out;
}

}  // namespace
}  // namespace nh
