// The one table of input-event kinds: every kind has a row, every row's line reads back
// as the event it was written from, what a script says a replay holds, and the recorder
// ends a recording at an event the reader would refuse instead of writing it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "session/input_kinds.h"
#include "session/input_script.h"
#include "session/replay.h"

namespace nh {
namespace {

namespace fs = std::filesystem;
using K = InputEvent::Kind;
using json = nlohmann::json;

TEST(InputKindTable, EveryKindHasOneRowAndOneWord) {
  std::set<K> kinds;
  std::set<std::string_view> words;
  for (const InputKind& row : InputKinds()) {
    EXPECT_TRUE(kinds.insert(row.kind).second) << row.word;
    EXPECT_TRUE(words.insert(row.word).second) << row.word;
  }
  EXPECT_EQ(kinds.size(), size_t(K::TimeScale) + 1) << "the last kind of the enum is TimeScale";
}

// An event at each field's largest value and one just past it: the first is written and
// read back as it was; the second is refused by the check (the recorder's and the applier's)
// and never reads back as itself.
struct Edge {
  const char* name;
  InputEvent in, past;
};

InputEvent WithName(K k, std::string name, std::string method = "", std::string text = "") {
  InputEvent e = InputEvent::Named(k, name);
  e.method = method;
  e.text = text;
  return e;
}

InputEvent Scale(float v) {
  InputEvent e(K::TimeScale);
  e.value = v;
  return e;
}

class InputKindEdges : public ::testing::TestWithParam<Edge> {};

TEST_P(InputKindEdges, TheLargestReadsBackAndThePastOneIsRefused) {
  const Edge& c = GetParam();
  EXPECT_EQ(CheckEvent(c.in), "");
  InputEvent back;
  std::string why;
  ASSERT_TRUE(ParseEventLine(EventLine(c.in), back, why)) << EventLine(c.in) << ": " << why;
  EXPECT_EQ(back, c.in) << EventLine(c.in);
  EXPECT_NE(CheckEvent(c.past), "");
  const bool read = ParseEventLine(EventLine(c.past), back, why);
  EXPECT_FALSE(read && back == c.past) << EventLine(c.past) << ": never read back as the event it came from";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputKindEdges,
    ::testing::Values(
        Edge{"Finger", InputEvent::Pointer(K::PointerDown, kMaxFinger, {0, 0}), InputEvent::Pointer(K::PointerDown, kMaxFinger + 1, {0, 0})},
        Edge{"CanvasReach", InputEvent::Pointer(K::PointerMove, 0, {-kCanvasReach, kCanvasReach}),
             InputEvent::Pointer(K::PointerMove, 0, {-kCanvasReach * 1.01f, 0})},
        Edge{"Axes", InputEvent::WithAt(K::Axes, {-1, 1}), InputEvent::WithAt(K::Axes, {1.0001f, 0})},
        Edge{"View", InputEvent::Resized({kMaxView, 1}, kMaxAspect), InputEvent::Resized({kMaxView, 1}, kMaxAspect * 1.01f)},
        Edge{"TimeScale", Scale(kMaxTimeScale), Scale(kMaxTimeScale + 1)},
        Edge{"Name", WithName(K::Press, std::string(kMaxInputText, 'n')), WithName(K::Press, std::string(kMaxInputText + 1, 'n'))},
        Edge{"NameWithSpaces", WithName(K::Ad, "rewarded earned"), WithName(K::Ad, "rewarded\tearned")},
        Edge{"SetValueOfSpaces", WithName(K::Set, "A B", "C.f", "\"" + std::string(kMaxInputText - 2, ' ') + "\""),
             WithName(K::Set, "A B", "C.f", "\"" + std::string(kMaxInputText - 1, ' ') + "\"")},
        Edge{"MethodWithoutSpaces", WithName(K::Call, "Ship", "Ship.Fire"), WithName(K::Call, "Ship", "Ship.Fire now")},
        Edge{"Key", InputEvent::Key("PadRightShoulder", true), InputEvent::Key("PadZ", true)}),
    [](const auto& i) { return std::string(i.param.name); });

// Every event an input script can say is one a replay line holds, read back the same.
TEST(InputKindTable, WhatAScriptSaysAReplayHolds) {
  const json doc = json::parse(R"({"actions": [
    {"frame": 1, "pointer": "down", "id": 1023, "at": [-1000000, 1000000]},
    {"frame": 1, "pointer": "move", "at": [0.1, -0.2]},
    {"frame": 1, "pointer": "up", "id": 3, "at": [0, 0]},
    {"frame": 1, "key": "PadA"}, {"frame": 1, "axes": [-1, 0.5]}, {"frame": 1, "back": true},
    {"frame": 1, "focus": false}, {"frame": 1, "ad": "rewarded earned"}, {"frame": 1, "press": "Control Cam/Fire"},
    {"frame": 1, "release": "Fire"}, {"frame": 1, "click": "/Special"}, {"frame": 1, "call": "Ship.Fire", "on": "Ship"},
    {"frame": 1, "set": {"SceneChanger.SceneName": "Results 8", "Ship.speed": [1, 2]}, "on": "Stage End"},
    {"frame": 1, "timeScale": 100}]})");
  InputScript s;
  std::vector<std::string> errors;
  ASSERT_TRUE(s.parse(doc, "in.json", errors)) << ::testing::PrintToString(errors);
  InputRecord r;
  s.fill(1, r);
  std::set<K> said;
  for (const InputEvent& e : r.events) {
    said.insert(e.kind);
    InputEvent back;
    std::string why;
    ASSERT_TRUE(ParseEventLine(EventLine(e), back, why)) << EventLine(e) << ": " << why;
    EXPECT_EQ(back, e) << EventLine(e);
  }
  std::set<K> scriptable;
  for (const InputKind& row : InputKinds())
    if (!row.script.empty() || row.kind == K::KeyUp) scriptable.insert(row.kind);
  EXPECT_EQ(said, scriptable) << "each kind a script can say is tried here";
}

// The recorder's last line of defence: an event from a live source that the reader
// would refuse ends the recording, naming the frame, and leaves no file.
TEST(ReplayWriterLimits, AnEventTheReaderWouldRefuseEndsTheRecording) {
  const fs::path file = fs::temp_directory_path() / ("nh_kinds_" + std::to_string(::getpid()) + ".nhr");
  ReplayHeader h;
  h.version = "test";
  h.scene = "Stage1";
  h.ads = "none";
  ReplayWriter w;
  std::string err;
  ASSERT_TRUE(w.open(file, h, err)) << err;
  w.frame({1.0f / 60, {InputEvent(K::Back)}});
  w.frame({1.0f / 60, {InputEvent::Pointer(K::PointerDown, kMaxFinger + 1, {0, 0})}});
  EXPECT_FALSE(w.finish(2, err));
  EXPECT_NE(err.find("frame 2"), std::string::npos) << err;
  EXPECT_NE(err.find("finger (0 to 1023)"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(file));

  // One that would read back as another event is refused too.
  ASSERT_TRUE(w.open(file, h, err)) << err;
  InputEvent call = InputEvent::Named(K::Call, "Ship");
  call.method = "Ship.Fire now";
  w.frame({1.0f / 60, {call}});
  EXPECT_FALSE(w.finish(1, err));
  EXPECT_NE(err.find("frame 1"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(file));

  // A start the reader would refuse is refused before anything is written.
  h.aspect = kMaxAspect * 2;
  EXPECT_FALSE(w.open(file, h, err));
  EXPECT_NE(err.find("\"view\""), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace nh
