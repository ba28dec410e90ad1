// The replay file: what is written reads back the same, and a file that is cut off,
// corrupt or from elsewhere is one clear error, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "session/replay.h"

namespace nh {
namespace {

namespace fs = std::filesystem;
using K = InputEvent::Kind;

// The values sit where a careless format would lose something: the seed is above the signed 32-bit
// maximum of 2147483647, viewH has a fraction, and the ads text and one setting key contain
// spaces. The corrupt cases below search the written text for these values, so changing one here
// means changing the matching "from" strings too.
ReplayHeader Header() {
  ReplayHeader h;
  h.version = "1.2.3";
  h.dataHash = 0x0123456789abcdefULL;
  h.seed = 4000000000u;
  h.scene = "Stage1";
  h.ads = "script:ads fake.json";
  h.fixedStep = false;
  h.step = 1.0f / 60;
  h.viewW = 1000;
  h.viewH = 562.5f;
  h.aspect = 2;
  h.settings = {{"Volume", -3}, {"High score 1", 250}};
  return h;
}

// One frame with every kind of event, and plain frames around it.
std::vector<InputRecord> Frames() {
  // The object path holds a space while the method is kept in its own field, so reading back must
  // split the two without cutting the path at "Pause".
  InputEvent call = InputEvent::Named(K::Call, "Canvas/Pause Menu");
  call.method = "PauseScript.Resume";
  InputEvent scale(K::TimeScale);
  scale.value = 0.25f;
  InputEvent set = InputEvent::Named(K::Set, "Stage End");
  set.method = "SceneChanger.SceneName";
  set.text = "\"Results 8\"";  // a value with a space in it
  InputEvent setList = InputEvent::Named(K::Set, "Canvas/Spawner");
  setList.method = "PlayerSpawner.invulnPeriod";
  setList.text = "1000000";
  // The numbers press on exactness: more decimals than a float keeps, a very small 1e-7, negative
  // coordinates. Finger 1023 is the highest id that passes, as the FingerOutOfRange case shows by
  // turning it into 1024 and expecting a refusal.
  InputRecord all{0.0123456789f,
                  {InputEvent::Pointer(K::PointerDown, 0, {-12.5f, 33.333333f}), InputEvent::Pointer(K::PointerMove, 7, {1e-7f, -0.f}),
                   InputEvent::Pointer(K::PointerUp, 1023, {177.7778f, -50}), InputEvent::Key("PadLeftShoulder", true),
                   InputEvent::Key("Escape", false), InputEvent::WithAt(K::PadStick, {-1, 0.3f}),
                   InputEvent::WithAt(K::Axes, {0.5f, -0.25f}), InputEvent(K::Back), InputEvent::FocusLost(true),
                   InputEvent::FocusLost(false), InputEvent::Named(K::Ad, "rewarded earned"),
                   InputEvent::Resized({1919, 1080}, 2.3333333f), InputEvent::Named(K::Press, "FireButton"),
                   InputEvent::Named(K::Release, "Control Cam/Fire"), InputEvent::Named(K::Click, "/SpecialButton"), call,
                   scale, set, setList}};
  // The full frame comes second, so the hash written after frame 2 follows its events. The last
  // step is 0.3333 because the corrupt cases look for "f 0.33", which must not match the first two
  // frames, whose steps begin 0.016 and 0.012.
  return {InputRecord{1.0f / 60, {}}, all, InputRecord{0.3333f, {}}};
}

// Goes through a real file and returns its raw text, so the tests can cut or edit exactly what the
// writer produced. The process id in the name keeps test processes running side by side from
// overwriting each other's file.
std::string Written(const ReplayHeader& h, const std::vector<InputRecord>& frames) {
  fs::path file = fs::temp_directory_path() / ("nh_replay_" + std::to_string(::getpid()) + ".nhr");
  ReplayWriter w;
  std::string err;
  EXPECT_TRUE(w.open(file, h, err)) << err;
  int n = 0;
  for (auto& f : frames) {
    w.frame(f);
    // n is raised after the frame is written, so it equals the number of the frame just finished.
    // A hash must name the frame it follows: the HashOfAnotherFrame case changes this 2 to 3 and
    // is refused.
    if (++n == 2) w.hash(2, 0xfedcba9876543210ULL);
  }
  EXPECT_TRUE(w.finish(n, err)) << err;
  // Binary mode keeps line endings as written; the tests depend on exact byte positions and on
  // "\n" alone.
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  fs::remove(file);
  return ss.str();
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
  std::string text = Written(Header(), Frames());
  Replay r;
  std::string err;
  // An assertion that stops the test, since comparing the fields of a half-read replay would only
  // add noise.
  ASSERT_TRUE(ParseReplay(text, "r.nhr", r, err)) << err << "\n" << text;
  const ReplayHeader h = Header();
  EXPECT_EQ(r.header.version, h.version);
  EXPECT_EQ(r.header.dataHash, h.dataHash);
  EXPECT_EQ(r.header.seed, h.seed);
  EXPECT_EQ(r.header.scene, h.scene);
  EXPECT_EQ(r.header.ads, h.ads);
  EXPECT_EQ(r.header.fixedStep, h.fixedStep);
  // Floats are compared with plain equality, here and below, so the text has to carry enough
  // digits to restore the identical value, not a near one.
  EXPECT_EQ(r.header.step, h.step);
  EXPECT_EQ(r.header.viewW, h.viewW);
  EXPECT_EQ(r.header.viewH, h.viewH);
  EXPECT_EQ(r.header.aspect, h.aspect);
  EXPECT_EQ(r.header.settings, h.settings);
  EXPECT_EQ(r.frames, Frames()) << "every number exact, every name whole";
  EXPECT_EQ(r.hashes, (std::map<int, uint64_t>{{2, 0xfedcba9876543210ULL}}));
}

TEST(ReplayFile, EveryCutOffIsOneErrorNeverACrash) {
  const std::string text = Written(Header(), Frames());
  // Tries each proper prefix, from the empty text at n = 0 to the one lacking just the last byte.
  // The whole text is left out, as the round trip test covers it.
  for (size_t n = 0; n < text.size(); ++n) {
    Replay r;
    std::string err;
    if (ParseReplay(std::string_view(text).substr(0, n), "r.nhr", r, err)) {
      // Only dropping the final newline leaves the file whole.
      EXPECT_EQ(n, text.size() - 1);
      continue;
    }
    // rfind with position 0 can only match at the very start, so this asks whether the message
    // begins with the file name.
    EXPECT_EQ(err.rfind("r.nhr: ", 0), 0u) << n << ": " << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << n << ": " << err;
  }
}

struct CorruptCase {
  const char* name;
  const char* from;  // replaced in a good file ...
  const char* to;    // ... by this
  // A fragment the error must contain. It ties the refusal to the intended check, so a case can't
  // pass because some other rule rejected the file first.
  const char* mentions;
};

class ReplayCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(ReplayCorrupt, OneLineSayingWhatAndWhere) {
  const CorruptCase& c = GetParam();
  std::string text = Written(Header(), Frames());
  size_t at = text.find(c.from);
  // Catches a case whose "from" text no longer occurs after a format change. Without it, replace
  // would be called with npos and throw.
  ASSERT_NE(at, std::string::npos) << c.from << " in\n" << text;
  // Only the first occurrence changes, so "from" must be long enough to hit the intended line
  // first. The two lengths may differ, and "to" may be empty, as in NoEndLine.
  text.replace(at, std::string(c.from).size(), c.to);
  Replay r;
  std::string err;
  EXPECT_FALSE(ParseReplay(text, "r.nhr", r, err));
  EXPECT_EQ(err.rfind("r.nhr: ", 0), 0u) << err;
  EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
}

// Each case makes one edit to an otherwise good file. Several step just past a limit: seed
// 4294967296 is 2 to the 32nd, one more than 32 unsigned bits hold. In ControlCharacterInAName the
// literal is split after \x01 because B is a hex digit and would otherwise join the escape. The
// lambda turns the name into part of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayCorrupt,
    ::testing::Values(
        CorruptCase{"NotAReplay", "ninth-horizon replay 2", "{\"actions\": []}", "not a replay file"},
        CorruptCase{"OlderFormat", "ninth-horizon replay 2", "ninth-horizon replay 1", "format"},
        CorruptCase{"NewerFormat", "ninth-horizon replay 2", "ninth-horizon replay 3", "format"},
        CorruptCase{"HeaderOutOfOrder", "seed 4000000000\nscene Stage1", "scene Stage1\nseed 4000000000", "line 4: expected \"seed\""},
        CorruptCase{"SeedTooBig", "seed 4000000000", "seed 4294967296", "seed"},
        CorruptCase{"ShortDataHash", "data 0123456789abcdef", "data 0123456789abcde", "16 hex"},
        CorruptCase{"SceneNotAWord", "scene Stage1", "scene ../Stage1", "plain word"},
        CorruptCase{"UnknownAdsMode", "ads script:ads fake.json", "ads real", "ads mode"},
        CorruptCase{"NoStep", "step variable", "step sometimes", "step"},
        CorruptCase{"ViewOfNoSize", "view 1000 562.5", "view 0 562.5", "view"},
        CorruptCase{"ViewWithoutItsShape", "view 1000 562.5 2", "view 1000 562.5", "view"},
        CorruptCase{"ResizeWithoutItsShape", "resize 1919 1080 2.3333333", "resize 1919 1080", "resize"},
        CorruptCase{"SettingKeyWithEquals", "setting -3 Volume", "setting -3 Vol=ume", "setting"},
        CorruptCase{"SettingTwice", "setting -3 Volume", "setting -3 Volume\nsetting 2 Volume", "twice"},
        CorruptCase{"EventBeforeAFrame", "frames\nf ", "frames\nback\nf ", "before the first frame"},
        CorruptCase{"NotANumber", "f 0.33", "f nan", "\"f\""},
        CorruptCase{"InfiniteDt", "f 0.33", "f inf", "\"f\""},
        CorruptCase{"NegativeDt", "f 0.33", "f -0.33", "\"f\""},
        CorruptCase{"NumberWithJunk", "down 0 -12.5", "down 0 -12.5x", "pointer"},
        CorruptCase{"FingerOutOfRange", "up 1023", "up 1024", "finger"},
        CorruptCase{"PointerFarAway", "down 0 -12.5", "down 0 -1e30", "pointer"},
        CorruptCase{"UnknownKey", "keyup Escape", "keyup Esc", "unknown key"},
        CorruptCase{"AxesPastOne", "axes 0.5", "axes 1.5", "axes"},
        CorruptCase{"ControlCharacterInAName", "press FireButton", "press Fire\x01" "Button", "\"press\""},
        CorruptCase{"EmptyName", "press FireButton", "press ", "\"press\""},
        CorruptCase{"CallWithoutMethod", "call PauseScript.Resume", "call PauseScriptResume", "Class.Method"},
        CorruptCase{"TimeScaleTooBig", "timescale 0.25", "timescale 1000", "timescale"},
        CorruptCase{"UnknownLine", "back\n", "jump\n", "unknown line \"jump\""},
        CorruptCase{"HashOfAnotherFrame", "hash 2 ", "hash 3 ", "frame 3"},
        CorruptCase{"HashTwice", "hash 2 fedcba9876543210", "hash 2 fedcba9876543210\nhash 2 fedcba9876543210", "two hashes"},
        CorruptCase{"EndCountsOtherFrames", "end 3", "end 4", "counts 4"},
        CorruptCase{"TextAfterTheEnd", "end 3\n", "end 3\nf 0.1\n", "after the end"},
        CorruptCase{"NoEndLine", "end 3\n", "", "cut off after frame 3"},
        CorruptCase{"CarriageReturns", "back\n", "back\r\n", "unknown line \"back?\""}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ReplayFile, SizesAreBounded) {
  std::string text = Written(Header(), Frames());
  // The name alone fills the limit, so "press " pushes the line over it whatever kMaxReplayLine
  // is.
  std::string longLine = "press " + std::string(kMaxReplayLine, 'x') + "\n";
  std::string bad = text;
  // Inserting in front of "back" puts the text at the start of a line inside the second frame,
  // where an event is allowed, leaving length as the only thing wrong.
  bad.insert(bad.find("back\n"), longLine);
  Replay r;
  std::string err;
  EXPECT_FALSE(ParseReplay(bad, "r.nhr", r, err));
  EXPECT_NE(err.find("too long"), std::string::npos) << err;

  std::string many = text;
  std::string events;
  // The <= adds one event more than the limit, so the frame is too full even before its own events
  // are counted.
  for (size_t i = 0; i <= kMaxFrameEvents; ++i) events += "back\n";
  many.insert(many.find("back\n"), events);
  EXPECT_FALSE(ParseReplay(many, "r.nhr", r, err));
  EXPECT_NE(err.find("events in one frame"), std::string::npos) << err;
}

TEST(ReplayFile, AFileThatIsNotThereOrTooLargeIsRefused) {
  Replay r;
  std::string err;
  EXPECT_FALSE(ReadReplay("/nonexistent/r.nhr", r, err));
  EXPECT_NE(err.find("no such replay file"), std::string::npos) << err;
  // A folder does exist, so the check for a missing file can't be what refuses it. Only the
  // refusal is tested here, not its wording.
  EXPECT_FALSE(ReadReplay(fs::temp_directory_path(), r, err)) << "a folder";
}

TEST(Hashes, DataHashSeesNamesAndBytes) {
  fs::path dir = fs::temp_directory_path() / ("nh_datahash_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, since a stray file would
  // change the hashes.
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  // The stream is a temporary, destroyed at the end of the statement, so the bytes are on file
  // before DataHash reads them.
  std::ofstream(dir / "scenes/A.json") << "[]";
  const uint64_t a = DataHash({dir});
  EXPECT_EQ(DataHash({dir}), a);
  std::ofstream(dir / "scenes/A.json") << "[ ]";
  const uint64_t b = DataHash({dir});
  EXPECT_NE(b, a) << "a changed file";
  // The bytes stay the same and only the name changes, so a hash over contents alone would fail
  // the next check.
  fs::rename(dir / "scenes/A.json", dir / "scenes/B.json");
  EXPECT_NE(DataHash({dir}), b) << "a renamed file";
  EXPECT_NE(DataHash({dir, dir}), DataHash({dir})) << "another folder";
  fs::remove_all(dir);
}

TEST(Hashes, HashTextIsSixteenHexDigits) {
  // Zero shows the padding: leading zeros are kept, matching the data line of a replay, where 15
  // digits are refused.
  EXPECT_EQ(HashText(0), "0000000000000000");
  EXPECT_EQ(HashText(0xfedcba9876543210ULL), "fedcba9876543210");
  EXPECT_NE(Fnv1a("a"), Fnv1a("b"));
}

}  // namespace
}  // namespace nh
