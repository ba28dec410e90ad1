// The persistent integer store: round trips, missing keys, corrupt files kept
// aside, and writes that never leave a half-written or temporary file.
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace nh {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
struct TempDir {
  fs::path dir;
  // The folder is named after the running test, so one can only be made inside a test. Two alive
  // at once in the same test would share a folder, and the second would wipe the first.
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise turn into nested
    // folders.
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    dir = fs::temp_directory_path() / ("nh_settings_" + name);
    // Clears what an interrupted earlier run may have left, since the tests compare the exact list
    // of files.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~TempDir() { fs::remove_all(dir); }
  // Names only, without descending into subfolders. They are sorted because directory iteration
  // has no set order and the tests compare whole lists.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Binary mode keeps line ends as they are, so comparisons are byte for byte. A file that cannot be
// opened reads as an empty string.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the whole file. The stream closes on return, so the content is on disk for the store
// opened next. The folder must already exist.
void Write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

TEST(SettingsStore, RoundTripThroughTheFile) {
  TempDir t;
  fs::path file = t.dir / "sub" / "settings.txt";  // the folder is made on the first write
  const std::vector<std::pair<std::string, int>> values = {
      {"HighScore", 123456}, {"Sound", 0}, {"Negative", -42}, {"Max", INT32_MAX}, {"Min", INT32_MIN},
      {"with space", 7},     {"Überall", 3}};
  {
    // This store is gone before the file is read back, so the values below can only come from
    // disk.
    SettingsStore s(file);
    for (auto& [k, v] : values) s.SetInt(k, v);
    s.SetInt("Sound", 1);  // overwritten
  }
  SettingsStore back(file);
  EXPECT_TRUE(back.setAsideNote().empty()) << back.setAsideNote();
  for (auto& [k, v] : values) {
    EXPECT_TRUE(back.HasKey(k)) << k;
    // "Sound" was written twice, first 0 and then 1, and the later value must be the one saved.
    EXPECT_EQ(back.GetInt(k), k == "Sound" ? 1 : v) << k;
  }
  EXPECT_EQ(back.all().size(), values.size());
  back.DeleteKey("Sound");
  // Each check opens a fresh store on the file. That shows the deletion was saved at once, while
  // the first store is still alive, and that the other keys survived it.
  EXPECT_FALSE(SettingsStore(file).HasKey("Sound"));
  EXPECT_EQ(SettingsStore(file).GetInt("HighScore"), 123456);
}

TEST(SettingsStore, MissingKeyReadsZero) {
  TempDir t;
  SettingsStore s(t.dir / "s.txt");
  EXPECT_FALSE(s.HasKey("Nope"));
  EXPECT_EQ(s.GetInt("Nope"), 0);
  s.SetInt("Other", 5);
  EXPECT_EQ(s.GetInt("Nope"), 0);
  EXPECT_FALSE(s.HasKey("Nope")) << "reading does not create the key";
  SettingsStore mem;
  EXPECT_EQ(mem.GetInt("Nope"), 0);
  mem.SetInt("K", 2);
  EXPECT_EQ(mem.GetInt("K"), 2) << "without a file the store lives in memory";
}

// A file with lines the reader cannot take: the good lines are kept, one line names the
// dropped ones, and the file as it was is kept aside byte for byte before the next
// save leaves the dropped lines out.
struct CorruptCase {
  const char* name;
  std::string content;
  // Everything the store should hold after loading, not just a selection: it is compared with
  // all().
  std::map<std::string, int> kept;
  // Counted from 1. The note names at most five lines, so a case with more bad lines lists only
  // the first five.
  std::vector<int> dropped;  // line numbers the note names
};

class CorruptSettings : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptSettings, GoodLinesKeptDroppedNamedCopyAside) {
  const CorruptCase& c = GetParam();
  TempDir t;
  fs::path file = t.dir / "settings.txt";
  Write(file, c.content);
  ::testing::internal::CaptureStderr();
  // The constructor does the loading, before a test could set the store's log, so its message is
  // caught from stderr.
  SettingsStore s(file);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.all(), c.kept);
  EXPECT_FALSE(s.memoryOnly());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(file.string()), std::string::npos) << said;
  // The text on stderr is the stored note plus a line end, which is cut off before comparing.
  EXPECT_EQ(said.substr(0, said.size() - 1), s.setAsideNote());
  for (int line : c.dropped)
    EXPECT_NE(said.find("line " + std::to_string(line) + " ("), std::string::npos) << "names line " << line << ": " << said;
  // The file stays until the next save; a copy of it, byte for byte, is kept aside.
  EXPECT_EQ(Read(file), c.content);
  auto files = t.files();
  // Stops here if the count is wrong, because the next line indexes both entries.
  ASSERT_EQ(files.size(), 2u);
  // Takes whichever file is not the settings file, so the test does not depend on how the copy is
  // named.
  const std::string aside = files[0] == "settings.txt" ? files[1] : files[0];
  EXPECT_NE(said.find(aside), std::string::npos) << "the line says where it went: " << said;
  EXPECT_EQ(Read(t.dir / aside), c.content);
  // The next save holds the good lines and the change; a later bad file keeps its own copy.
  s.SetInt("Good", 4);
  // "Good" is replaced where the case kept it and added where it did not; either way the save must
  // hold it as 4.
  std::map<std::string, int> after = c.kept;
  after["Good"] = 4;
  SettingsStore back(file);
  EXPECT_EQ(back.all(), after);
  EXPECT_EQ(back.setAsideNote(), "");
  // Puts the same bad content back to force a second copy. Three files must then exist: the
  // settings file, the first copy and a new one under another name.
  Write(file, c.content);
  ::testing::internal::CaptureStderr();
  SettingsStore again(file);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.files().size(), 3u);
  EXPECT_EQ(Read(t.dir / aside), c.content);
}

// A line is taken whole or not at all: "12abc" is not read as 12, and a number past the int range
// is dropped, not clamped. Strings with a NUL inside pass their length, because the constructor
// would otherwise stop at the NUL. For NulAfterTheNumber the 29 bytes end just before the last
// line break.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptSettings,
    ::testing::Values(
        CorruptCase{"NoEquals", "Good=1\nthis is not a setting\nHighscore=9000\n", {{"Good", 1}, {"Highscore", 9000}}, {2}},
        CorruptCase{"NotAnInteger", "Good=1\nSound=loud\n", {{"Good", 1}}, {2}},
        CorruptCase{"TrailingJunk", "Good=12abc\nHigh2=5\n", {{"High2", 5}}, {1}},
        CorruptCase{"OutOfRange", "Good=99999999999\nMax=2147483647\n", {{"Max", INT32_MAX}}, {1}},
        CorruptCase{"JustPastTheLimits", "A=2147483648\nB=-2147483649\nC=-2147483648\n", {{"C", INT32_MIN}}, {1, 2}},
        CorruptCase{"EmptyValue", "Good=\nX=1\n", {{"X", 1}}, {1}},
        CorruptCase{"EmptyKey", "=5\nX=1\n", {{"X", 1}}, {1}},
        CorruptCase{"SignsWithoutDigits", "A=-\nB=+\nC=--1\nD=+3\n", {{"D", 3}}, {1, 2, 3}},
        CorruptCase{"NulAfterTheNumber", std::string("Highscore=9000\0junk\nHigh2=800\n", 29), {{"High2", 800}}, {1}},
        CorruptCase{"ControlCharacterInTheKey", "Hi\tgh=1\nHigh3=7\n", {{"High3", 7}}, {1}},
        CorruptCase{"NumberSplitBySpace", "Highscore=90 00\nHigh3=7\n", {{"High3", 7}}, {1}},
        CorruptCase{"ManyBadLinesAreCounted", "a\nb\nc\nd\ne\nf\ng\nGood=2\n", {{"Good", 2}}, {1, 2, 3, 4, 5}},
        CorruptCase{"Binary", std::string("\x00\x01\xff\xfe=", 5), {}, {1}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SettingsStore, ManyDroppedLinesStayOneShortLine) {
  TempDir t;
  fs::path file = t.dir / "settings.txt";
  std::string text = "Highscore=9000\n";
  for (int i = 0; i < 5000; ++i) text += "junk\n";
  Write(file, text);
  ::testing::internal::CaptureStderr();
  SettingsStore s(file);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.GetInt("Highscore"), 9000);
  EXPECT_LT(said.size(), 400u) << said;
  EXPECT_NE(said.find("4995 more"), std::string::npos) << said;
}

struct FineCase {
  const char* name;
  std::string content;
  // The value expected for "Good", which is 0 when the file does not set it.
  int good;
};

class ReadableSettings : public ::testing::TestWithParam<FineCase> {};

TEST_P(ReadableSettings, LoadWithoutComplaint) {
  const FineCase& c = GetParam();
  TempDir t;
  fs::path file = t.dir / "settings.txt";
  Write(file, c.content);
  ::testing::internal::CaptureStderr();
  SettingsStore s(file);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(s.GetInt("Good"), c.good);
  // A readable file must not produce a copy, so the folder still holds just the one file.
  EXPECT_EQ(t.files(), std::vector<std::string>{"settings.txt"});
}

// Blanks around key and value are trimmed, comments may be indented, and a key given twice takes
// its last value. In the byte order mark strings the last hex escape ends only because G and # are
// not hex digits; a following letter from a to f would be swallowed into it.
INSTANTIATE_TEST_SUITE_P(Cases, ReadableSettings,
                         ::testing::Values(FineCase{"Empty", "", 0}, FineCase{"CommentsAndBlankLines", "# x\n\nGood=3\n", 3},
                                           FineCase{"WindowsLineEnds", "Good=5\r\nOther=1\r\n", 5},
                                           FineCase{"NoFinalNewline", "Good=-8", -8},
                                           // Editors' ways of writing the same line.
                                           FineCase{"ByteOrderMark", "\xEF\xBB\xBFGood=9000\n", 9000},
                                           FineCase{"ByteOrderMarkThenComment", "\xEF\xBB\xBF# mine\nGood=4\n", 4},
                                           FineCase{"SpacesAroundKeyAndValue", "Good = 9000\n", 9000},
                                           FineCase{"TabsAndSpaces", "\t Good\t=\t 12 \t\r\n", 12},
                                           FineCase{"IndentedComment", "   # note\nGood=1\n", 1},
                                           FineCase{"PlusSign", "Good=+7\n", 7},
                                           FineCase{"WhitespaceOnlyLine", " \t \nGood=2\n", 2},
                                           FineCase{"LaterLineWins", "Good=1\nGood=6\n", 6}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SettingsStore, WritesLeaveNoTemporaryFile) {
  TempDir t;
  fs::path file = t.dir / "settings.txt";
  SettingsStore s(file);
  for (int i = 0; i < 20; ++i) {
    // The keys cycle through five names, so later writes overwrite: the count grows to 5 and stays
    // there, which is the min below.
    s.SetInt("Key" + std::to_string(i % 5), i);
    // Checked after every write, since a leftover from one write could be hidden by the next.
    ASSERT_EQ(t.files(), std::vector<std::string>{"settings.txt"}) << "after write " << i;
    // Each write leaves a complete file: a fresh reader sees every value so far.
    SettingsStore reader(file);
    EXPECT_EQ(reader.GetInt("Key" + std::to_string(i % 5)), i);
    EXPECT_EQ(reader.all().size(), size_t(std::min(i + 1, 5)));
  }
}

TEST(SettingsStore, AValueWrittenAsItIsLeavesTheFileAlone) {
  TempDir t;
  fs::path file = t.dir / "settings.txt";
  // The comment line is the marker: the store keeps only keys and values, so unchanged bytes show
  // that no save took place.
  const std::string mine = "# my own note\ncontrolside=0\nHighscore=9000\n";
  Write(file, mine);
  SettingsStore s(file);
  s.SetInt("controlside", 0);
  // Several values at once follow the same rule: if none differs, nothing is written.
  s.SetInts({{"Highscore", 9000}, {"controlside", 0}});
  EXPECT_EQ(Read(file), mine);
  s.SetInts({{"Highscore", 9000}, {"High2", 10}});
  EXPECT_NE(Read(file), mine) << "a change is saved";
  // "controlside" was not part of the last call and must still be in the file: SetInts merges and
  // does not replace the whole set.
  EXPECT_EQ(SettingsStore(file).all(), (std::map<std::string, int>{{"Highscore", 9000}, {"High2", 10}, {"controlside", 0}}));
}

// Past the size limit nothing of the file is read: a writable one is moved aside whole, a
// read-only one is left where it is and the store lives in memory.
TEST(SettingsStore, AFileLargerThanAnySettingsFile) {
  for (bool readOnly : {false, true}) {
    // Made inside the loop so that the first round's folder is removed before the second uses the
    // same name.
    TempDir t;
    fs::path file = t.dir / "settings.txt";
    // A valid line followed by as many bytes as the limit allows, which puts the file 15 bytes
    // over. Since all() must be empty, even the valid first line may not be read.
    const std::string big = "Highscore=9000\n" + std::string(SettingsStore::kMaxFileBytes, '#');
    Write(file, big);
    if (readOnly) fs::permissions(file, fs::perms(0444));
    ::testing::internal::CaptureStderr();
    SettingsStore s(file);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("larger than any settings file"), std::string::npos) << said;
    EXPECT_TRUE(s.all().empty());
    // Once the writable file is moved away, its path is free for saving again. The read-only one
    // still occupies it, so that store must not save.
    EXPECT_EQ(s.memoryOnly(), readOnly);
    if (readOnly) {
      EXPECT_EQ(t.files(), std::vector<std::string>{"settings.txt"});
      EXPECT_EQ(Read(file).size(), big.size());
    } else {
      EXPECT_EQ(t.files(), std::vector<std::string>{"settings.txt.corrupt"});
      EXPECT_EQ(Read(t.dir / "settings.txt.corrupt").size(), big.size());
    }
  }
}

TEST(SettingsStore, UnwritableFolderIsOneLineNotACrash) {
  TempDir t;
  // An ordinary file stands where the folder should be. Creating the folder then fails for every
  // user, while permission bits would not stop root.
  fs::path blocker = t.dir / "file";
  Write(blocker, "x");
  SettingsStore s(blocker / "settings.txt");  // a folder that cannot exist
  std::vector<std::string> lines;
  // Set after construction, so it collects only what the save reports.
  s.log = [&](const std::string& l) { lines.push_back(l); };
  s.SetInt("K", 1);
  EXPECT_EQ(s.GetInt("K"), 1) << "the value stays in memory";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("settings.txt"), std::string::npos) << lines[0];
}

TEST(SettingsStore, KeysThatCannotBeStoredAreRefused) {
  TempDir t;
  fs::path file = t.dir / "settings.txt";
  SettingsStore s(file);
  // Written out, these keys would not come back as they were: "a=b" would split at the first
  // equals sign, "#comment" would be skipped as a comment, and outer blanks would be trimmed. The
  // last is refused for its length of 129.
  for (const std::string& bad : std::vector<std::string>{"", "a=b", "line\nbreak", "#comment", " lead", "trail ", "tab\tin", std::string(129, 'k')}) s.SetInt(bad, 1);
  s.SetInt("Fine", 2);
  // Refused keys are not held in memory either, so only "Fine" is counted.
  EXPECT_EQ(s.all().size(), 1u);
  SettingsStore back(file);
  EXPECT_TRUE(back.setAsideNote().empty()) << "a refused key never corrupts the file: " << back.setAsideNote();
  EXPECT_EQ(back.GetInt("Fine"), 2);
}

// Files the store can neither read nor keep aside: one line saying so, the values
// live in memory, and whatever is at the path is left exactly as it was.
struct UnusableCase {
  const char* name;
  std::function<fs::path(const fs::path& dir)> make;  // returns the settings path
  // The part of the message that gives the reason; the path and "memory only" are checked for
  // every case.
  const char* says;
};

class UnusableSettings : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableSettings, OneLineMemoryOnlyPathUntouched) {
  const UnusableCase& c = GetParam();
  TempDir t;
  fs::path file = c.make(t.dir);
  // Taken after the case has set up its path and before the store opens, so any file added, moved
  // or removed by the store shows up as a difference.
  const auto before = t.files();
  // Only a regular file is read, because opening a pipe for reading would block until something
  // writes to it.
  const std::string content = fs::is_regular_file(file) ? Read(file) : "";
  std::vector<std::string> lines;
  ::testing::internal::CaptureStderr();
  SettingsStore s(file);
  std::string said = ::testing::internal::GetCapturedStderr();
  // The complaint about loading has already gone to stderr; the log now catches any second one
  // from the save, and there must be none.
  s.log = [&](const std::string& l) { lines.push_back(l); };
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(file.string()), std::string::npos) << said;
  EXPECT_NE(said.find(c.says), std::string::npos) << said;
  EXPECT_NE(said.find("memory only"), std::string::npos) << said;
  EXPECT_TRUE(s.memoryOnly());
  s.SetInt("K", 3);
  EXPECT_EQ(s.GetInt("K"), 3);
  EXPECT_EQ(lines, std::vector<std::string>{}) << "said once already";
  EXPECT_EQ(t.files(), before);
  // The folder and the pipe have no content to compare. For them the unchanged list of names is
  // the check.
  if (!content.empty()) {
    EXPECT_EQ(Read(file), content);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableSettings,
    ::testing::Values(
        UnusableCase{"AFolder", [](const fs::path& d) { fs::create_directory(d / "settings"); return d / "settings"; },
                     "not a regular file"},
        UnusableCase{"APipe",
                     [](const fs::path& d) {
                       mkfifo((d / "pipe").c_str(), 0600);
                       return d / "pipe";
                     },
                     "not a regular file"},
        // A name at the length limit: the name it would be kept under is too long.
        UnusableCase{"CannotBeKeptAside",
                     [](const fs::path& d) {
                       // 250 characters fit the usual limit of 255 for a file name, but with the 8
                       // of ".corrupt" added the name would be 258.
                       fs::path f = d / std::string(250, 's');
                       Write(f, "this is not a setting\n");
                       return f;
                     },
                     "could not be kept aside"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh
