// The session on its own: a windowed run's measured frame times and view changes go
// into the recording, so it replays exactly; the random source is the seeded one.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "session/session.h"

namespace nh {
namespace {

namespace fs = std::filesystem;
using K = InputEvent::Kind;

// What a window would feed: a stick now and then, and a resize.
struct FakeWindow : InputSource {
  void fill(int frame, InputRecord& r) override {
    if (frame % 40 == 10) r.events.push_back(InputEvent::WithAt(K::Axes, {frame % 80 == 10 ? 1.f : -1.f, 0.5f}));
    if (frame == 150) r.events.push_back(InputEvent::Resized({1600, 900}, 2.4f));
    if (frame == 151) r.events.push_back(InputEvent::FocusLost(true));
    if (frame == 152) r.events.push_back(InputEvent::FocusLost(false));
  }
};

AppOptions Options() {
  AppOptions o;
  o.scene = "Stage1";
  o.assetDir = NH_DEFAULT_ASSETS;
  return o;
}

TEST(SessionReplay, AWindowedRunsFrameTimesAndViewReplayExactly) {
  const fs::path file = fs::temp_directory_path() / ("nh_session_" + std::to_string(::getpid()) + ".nhr");
  double recordedTime = 0;
  nlohmann::json recordedEnd;
  {
    AppOptions o = Options();
    o.recordFile = file.string();
    o.seed = 77;
    GameSession s(o);
    FakeWindow window;
    s.addSource(window);
    s.setVariableStep();
    s.setView(1000, 562.5f, 2);
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.world().screenWidth(), 1000);
    for (int f = 1; f <= 200; ++f) s.runFrame(f == 100 ? 0.5f : 0.01f + float(f % 7) * 0.003f);  // one long frame, clamped
    recordedTime = s.world().time().time;
    recordedEnd = s.dump();
    EXPECT_EQ(s.finish(), 0);
  }
  AppOptions o = Options();
  o.replayFile = file.string();
  GameSession p(o);
  ASSERT_TRUE(p.start());
  EXPECT_EQ(p.world().screenWidth(), 1000) << "the recorded view, not a default";
  EXPECT_EQ(p.world().windowAspect(), 2);
  EXPECT_EQ(p.random().range(0, 1 << 30), Random(77).range(0, 1 << 30)) << "the recorded seed";
  int frames = 0;
  while (!p.replayOver()) {
    p.runFrame(1.0f / 60);  // what this front end measures does not count
    ++frames;
  }
  EXPECT_EQ(frames, 200);
  EXPECT_FALSE(p.diverged());
  EXPECT_EQ(p.world().time().time, recordedTime) << "every frame's own time step";
  EXPECT_EQ(p.world().screenWidth(), 1600) << "the resize of frame 150";
  EXPECT_EQ(p.world().windowAspect(), 2.4f);
  EXPECT_EQ(p.dump(), recordedEnd);
  EXPECT_EQ(p.finish(), 0);
  fs::remove(file);
}

TEST(SessionReplay, TheWorldUsesTheSessionsSettingsAndSeededRandomSource) {
  AppOptions o = Options();
  o.seed = 4242;
  GameSession s(o);
  EXPECT_EQ(s.world().settings(), &s.settings());
  EXPECT_EQ(&s.world().random(), &s.random());
  Random same(4242);
  EXPECT_EQ(s.world().randomRange(0, 1000000), same.range(0, 1000000));
  AppOptions d = Options();
  GameSession unseeded(d);
  EXPECT_EQ(unseeded.random().next(), Random(kDefaultSeed).next());
}

// The sound switch lasts for a session, not for the process: a second session in the
// same process starts with the sound on, hears it in its mixer, and dumps what a first
// session would.
TEST(SessionStatics, ASecondSessionStartsWithTheSoundOnWhateverTheFirstDid) {
  auto run = [](bool muteAtTheEnd) {
    AppOptions o = Options();
    o.scene = "Main";
    GameSession s(o);
    EXPECT_TRUE(s.start());
    EXPECT_EQ(MasterVolume(), 1);
    EXPECT_EQ(s.world().system<AudioSystem>().recording()->masterVolume(), 1) << "the mixer hears the session's volume";
    for (int f = 1; f <= 10; ++f) s.runFrame(1.0f / 60);
    nlohmann::json end = s.dump();
    EXPECT_EQ(end["statics"]["AudioSource.masterVolume"], 1) << "dumped like every other static";
    if (muteAtTheEnd) SetMasterVolume(s.world(), 0);
    EXPECT_EQ(s.finish(), 0);
    return end;
  };
  const nlohmann::json first = run(true);
  const nlohmann::json second = run(false);
  EXPECT_EQ(second, first);
}

}  // namespace
}  // namespace nh
