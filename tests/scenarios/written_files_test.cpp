// Every file the program writes, through the program itself: a write that fails says so
// in one line naming the file and the reason, ends with a non-zero status, and leaves no
// half-written file under the final name (an older file there stays as it was). The
// settings file is the user's: a read-only one is never replaced, and a bad line in it
// is dropped while the rest is kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

namespace nh {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct Outcome {
  ProgramRun run;
  fs::path dir;
};

// A file the case puts in its folder before the run: content and mode bits.
struct Given {
  std::string content;
  fs::perms mode = fs::perms(0644);
  bool pipe = false;  // a named pipe instead
};

struct WriteCase {
  const char* name;
  std::map<std::string, Given> files;  // in the case's folder, before the run
  std::string args;                    // "@DIR@" is the case's folder
  int fileBlocks;                      // ulimit -f for the run (512-byte blocks); -1: none
  int code;
  std::vector<std::string> mentions;   // on the one line, in order; empty: no line at all
  std::vector<std::string> absent = {};  // files that must not be there afterwards
  std::vector<std::string> intact = {};  // given files that must be exactly as they were
};

std::string Fill(std::string s, const fs::path& dir) {
  for (size_t p; (p = s.find("@DIR@")) != std::string::npos;) s.replace(p, 5, dir.string());
  return s;
}

Outcome RunCase(const WriteCase& c) {
  Outcome o;
  o.dir = fs::temp_directory_path() / ("nh_written_" + std::string(c.name) + "_" + std::to_string(::getpid()));
  fs::remove_all(o.dir);
  fs::create_directories(o.dir);
  for (auto& [name, g] : c.files) {
    if (g.pipe) {
      ::mkfifo((o.dir / name).c_str(), 0644);
      continue;
    }
    std::ofstream(o.dir / name, std::ios::binary) << Fill(g.content, o.dir);
    fs::permissions(o.dir / name, g.mode);
  }
  // A file-size limit makes every write past it fail as a full disk would (the signal
  // it would send is ignored, so the write returns the error).
  std::string limit = c.fileBlocks >= 0 ? "trap '' XFSZ; ulimit -f " + std::to_string(c.fileBlocks) + "; " : "";
  // Screenshots start the video drivers, whose own leaks are not the game's.
  if (c.args.find("--screenshot") != std::string::npos) limit += "ASAN_OPTIONS=detect_leaks=0 ";
  o.run = RunCommand("sh -c \"" + limit + "exec '" + NH_BINARY + "' " + Fill(c.args, o.dir) + "\" 2>&1");
  return o;
}

void Check(const WriteCase& c, const Outcome& o) {
  EXPECT_TRUE(o.run.exited) << o.run.out;
  EXPECT_EQ(o.run.code, c.code) << o.run.out;
  const auto lines = Lines(o.run.out);
  if (c.mentions.empty()) {
    EXPECT_EQ(lines.size(), 0u) << o.run.out;
  } else {
    ASSERT_EQ(lines.size(), 1u) << o.run.out;
    size_t at = 0;
    for (auto& m : c.mentions) {
      const std::string want = Fill(m, o.dir);
      const size_t p = lines[0].find(want, at);
      EXPECT_NE(p, std::string::npos) << "\"" << want << "\" in order on: " << lines[0];
      if (p != std::string::npos) at = p + want.size();
    }
  }
  for (auto& f : c.absent) EXPECT_FALSE(fs::exists(o.dir / f)) << f << " is left behind";
  for (auto& f : c.intact) {
    EXPECT_EQ(Read(o.dir / f), c.files.at(f).content) << f << " is not as it was";
    EXPECT_EQ(fs::status(o.dir / f).permissions() & fs::perms::mask, c.files.at(f).mode) << f << "'s mode";
  }
  // Nothing is left half-way under any name: no temporary file stays in the folder.
  for (auto& e : fs::directory_iterator(o.dir)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

class WrittenFiles : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WrittenFiles, FailuresSayWhichFileAndWhyAndLeaveNoHalfFile) {
  const WriteCase& c = GetParam();
  const Outcome o = RunCase(c);
  Check(c, o);
  fs::remove_all(o.dir);
}

const char* const kShort = "--headless --scene Main --frames 3 ";
const std::string kOld = "an older file, kept whole";
const fs::perms kReadOnly = fs::perms(0444);

std::vector<WriteCase> Cases() {
  const std::string run = kShort;
  std::vector<WriteCase> c = {
      // ---- devices that refuse what is written ----
      {"ScreenshotOntoAFullDevice", {}, run + "--screenshot 2:/dev/full", -1, 1, {"screenshot /dev/full", "No space left on device"}},
      {"DumpOntoAFullDevice", {}, run + "--dump /dev/full", -1, 1, {"dump /dev/full", "No space left on device"}},
      {"RecordingOntoAFullDevice", {}, run + "--record /dev/full", -1, 1, {"/dev/full", "No space left on device"}},
      // ---- a disk that fills up part way through the file ----
      {"ScreenshotOnAFullDisk", {}, run + "--screenshot 2:@DIR@/shot.png", 8, 1, {"screenshot @DIR@/shot.png", "File too large"}, {"shot.png"}},
      {"ScreenshotOnAFullDiskKeepsTheOldOne",
       {{"shot.png", {kOld}}}, run + "--screenshot 2:@DIR@/shot.png", 8, 1, {"@DIR@/shot.png", "File too large"}, {}, {"shot.png"}},
      {"DumpOnAFullDisk", {{"end.json", {kOld}}}, run + "--dump @DIR@/end.json", 8, 1, {"dump @DIR@/end.json", "File too large"}, {}, {"end.json"}},
      {"DumpFromTheScriptOnAFullDisk",
       {{"in.json", {R"({"actions": [{"frame": 2, "dump": "@DIR@/mid.json"}]})"}}},
       run + "--input @DIR@/in.json", 8, 1, {"dump @DIR@/mid.json", "File too large"}, {"mid.json"}},
      {"RecordingOnAFullDisk", {{"run.nhr", {kOld}}}, "--headless --scene Highscores --frames 400 --record @DIR@/run.nhr", 2, 1,
       {"@DIR@/run.nhr", "File too large"}, {}, {"run.nhr"}},
      {"SettingsOnAFullDisk", {{"s.txt", {"Highscore=9000\n"}}}, "--headless --scene Stage1 --frames 3 --settings @DIR@/s.txt", 0, 1,
       {"settings: @DIR@/s.txt", "File too large", "kept in memory"}, {}, {"s.txt"}},
      // ---- places that cannot take the file ----
      {"ScreenshotIntoAMissingFolder", {}, run + "--screenshot 2:@DIR@/no/shot.png", -1, 1, {"@DIR@/no/shot.png", "No such file or directory"}},
      {"DumpOntoAFolder", {}, run + "--dump @DIR@", -1, 1, {"dump @DIR@", "is a folder"}},
      {"DumpIntoAPipeNobodyReads", {{"pipe", {"", fs::perms(0644), true}}}, run + "--dump @DIR@/pipe", -1, 1,
       {"dump @DIR@/pipe", "No such device or address"}},
      {"RecordingIntoAPipeNobodyReads", {{"pipe", {"", fs::perms(0644), true}}}, run + "--record @DIR@/pipe", -1, 1,
       {"@DIR@/pipe", "No such device or address"}},
      {"ScreenshotOverAReadOnlyOne", {{"shot.png", {kOld, kReadOnly}}}, run + "--screenshot 2:@DIR@/shot.png", -1, 1,
       {"@DIR@/shot.png", "read-only"}, {}, {"shot.png"}},
      {"RecordingOverAReadOnlyOne", {{"run.nhr", {kOld, kReadOnly}}}, run + "--record @DIR@/run.nhr", -1, 1,
       {"@DIR@/run.nhr", "read-only"}, {}, {"run.nhr"}},
      // ---- an output on a file the run reads: refused before anything is written ----
      {"RecordingOverTheInputScript", {{"in.json", {R"({"actions": []})"}}}, run + "--input @DIR@/in.json --record @DIR@/in.json", -1, 2,
       {"--record @DIR@/in.json", "--input"}, {}, {"in.json"}},
      {"RecordingOverTheInputByAnotherName", {{"in.json", {R"({"actions": []})"}}},
       run + "--input @DIR@/in.json --record @DIR@/../" + "@NAME@/in.json", -1, 2, {"--record", "--input"}, {}, {"in.json"}},
      {"RecordingNotYetThereOverTheInput", {}, run + "--input @DIR@/in.json --record @DIR@/./in.json", -1, 2, {"--record", "--input"}, {"in.json"}},
      {"DumpOverTheSettings", {{"s.txt", {"Highscore=9000\n"}}}, run + "--settings @DIR@/s.txt --dump @DIR@/s.txt", -1, 2,
       {"--dump @DIR@/s.txt", "--settings"}, {}, {"s.txt"}},
      {"ScreenshotOverTheRecording", {}, run + "--record @DIR@/a --screenshot 2:@DIR@/a", -1, 2, {"--record @DIR@/a", "--screenshot"}, {"a"}},
      // ---- near misses: these write as asked ----
      {"DumpAndRecordingIntoTheDiscardDevice", {}, run + "--dump /dev/null --record /dev/null --screenshot 2:/dev/null", -1, 0, {}},
      {"RecordingBesideTheInputUnderAnotherName", {{"in.json", {R"({"actions": []})"}}},
       run + "--input @DIR@/in.json --record @DIR@/in.json.nhr", -1, 0, {}, {}, {"in.json"}},
      {"ScreenshotWithinTheLimit", {}, run + "--screenshot 2:@DIR@/shot.png", 20000, 0, {}},
  };
  return c;
}

std::vector<WriteCase> Named() {
  auto c = Cases();
  for (auto& k : c) {
    const std::string folder = "nh_written_" + std::string(k.name) + "_" + std::to_string(::getpid());
    for (size_t p; (p = k.args.find("@NAME@")) != std::string::npos;) k.args.replace(p, 6, folder);
  }
  return c;
}

INSTANTIATE_TEST_SUITE_P(Cases, WrittenFiles, ::testing::ValuesIn(Named()), [](const auto& i) { return std::string(i.param.name); });

TEST(WrittenFiles, AReplayOfARunThatCouldNotBeRecordedIsNotLeftHalfWritten) {
  // The same full disk, then room: the second run's replay plays back, so what was
  // left behind by the first never stood in for a recording.
  WriteCase full{"ReplayAfterAFullDisk", {}, "--headless --scene Stage1 --frames 300 --record @DIR@/run.nhr", 2, 1, {}};
  Outcome o = RunCase(full);
  EXPECT_EQ(o.run.code, 1) << o.run.out;
  EXPECT_FALSE(fs::exists(o.dir / "run.nhr"));
  const ProgramRun again = RunCommand(std::string("'") + NH_BINARY + "' --headless --scene Stage1 --frames 300 --record '" +
                                      (o.dir / "run.nhr").string() + "' 2>&1");
  EXPECT_EQ(again.code, 0) << again.out;
  const ProgramRun replay = RunCommand(std::string("'") + NH_BINARY + "' --headless --replay '" + (o.dir / "run.nhr").string() + "' 2>&1");
  EXPECT_EQ(replay.code, 0) << replay.out;
  fs::remove_all(o.dir);
}

// ---- the settings file, a user's file ----

struct SettingsCase {
  const char* name;
  std::string content;
  fs::perms mode;
  int highscore;                       // what the table reads
  std::vector<std::string> mentions;   // on the one line; empty: no line
  bool replaced;                       // the run's save replaced the file (else it is as it was)
  bool keptAside;                      // a copy of the file as it was lies beside it
};

class UsersSettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(UsersSettingsFile, ReadAsWrittenNeverReplacedWhenProtected) {
  const SettingsCase& c = GetParam();
  WriteCase w{c.name, {{"s.txt", {c.content, c.mode}}},
              "--headless --scene Stage1 --frames 3 --settings @DIR@/s.txt --dump @DIR@/end.json", -1, 0, {}};
  const Outcome o = RunCase(w);
  EXPECT_EQ(o.run.code, 0) << o.run.out;
  const auto lines = Lines(o.run.out);
  if (c.mentions.empty()) {
    EXPECT_EQ(lines.size(), 0u) << o.run.out;
  } else {
    ASSERT_EQ(lines.size(), 1u) << o.run.out;
    for (auto& m : c.mentions) EXPECT_NE(lines[0].find(Fill(m, o.dir)), std::string::npos) << m << " on: " << lines[0];
  }
  const nlohmann::json end = nlohmann::json::parse(Read(o.dir / "end.json"), nullptr, false);
  ASSERT_TRUE(end.is_object()) << o.run.out;
  EXPECT_EQ(end["settings"].value("Highscore", 0), c.highscore);
  EXPECT_TRUE(end["settings"].contains("controlside")) << "the run's change lives in memory at least";
  const std::string now = Read(o.dir / "s.txt");
  if (c.replaced) {
    EXPECT_NE(now, c.content);
    EXPECT_NE(now.find("controlside=0"), std::string::npos) << now;
  } else {
    EXPECT_EQ(now, c.content);
  }
  EXPECT_EQ(fs::status(o.dir / "s.txt").permissions() & fs::perms::mask, c.mode) << "the mode the user gave it";
  EXPECT_EQ(fs::exists(o.dir / "s.txt.corrupt"), c.keptAside);
  if (c.keptAside) {
    EXPECT_EQ(Read(o.dir / "s.txt.corrupt"), c.content);
  }
  fs::remove_all(o.dir);
}

const std::string kNul("Highscore=9000\0junk\nHigh2=5\n", 28);

INSTANTIATE_TEST_SUITE_P(
    Cases, UsersSettingsFile,
    ::testing::Values(
        SettingsCase{"Writable", "Highscore=9000\n", fs::perms(0644), 9000, {}, true, false},
        SettingsCase{"Private", "Highscore=9000\n", fs::perms(0600), 9000, {}, true, false},
        SettingsCase{"ReadOnly", "Highscore=9000\n", fs::perms(0444), 9000, {"@DIR@/s.txt", "read-only", "memory"}, false, false},
        SettingsCase{"OwnerMayNotWrite", "Highscore=9000\n", fs::perms(0464), 9000, {"@DIR@/s.txt", "read-only"}, false, false},
        SettingsCase{"JunkAfterANul", kNul, fs::perms(0644), 0, {"@DIR@/s.txt", "line 1", "s.txt.corrupt"}, true, true},
        SettingsCase{"JunkAfterANulReadOnly", kNul, fs::perms(0444), 0, {"@DIR@/s.txt", "line 1", "read-only"}, false, false},
        SettingsCase{"ByteOrderMark", "\xEF\xBB\xBFHighscore=9000\n", fs::perms(0644), 9000, {}, true, false},
        SettingsCase{"SpacesAroundTheEquals", "Highscore = 9000\n", fs::perms(0644), 9000, {}, true, false},
        SettingsCase{"OneBadLineAmongHighScores", "Highscore=9000\nHigh2=oops\nHigh3=100\n", fs::perms(0644), 9000,
                     {"line 2", "s.txt.corrupt"}, true, true}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh
