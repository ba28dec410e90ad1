/*
 * Drives audio sources through play, pause, resume and stop and checks which calls reach the
 * mixer, and on which voice. Each play takes a new voice number from the mixer, the source
 * remembers it, and later calls act on that number. Time passes only when the world is stepped, so
 * sounds end after a counted number of frames. The master volume is shared by the whole process,
 * not kept in a world, so the rig puts it back to 1 before and after each test that uses it. The
 * last tests replace the mixer and check that its log stays bounded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/dump.h"
#include "engine/core/world.h"

namespace nh {
namespace {

// A world whose audio goes to a fresh recording mixer that knows "blip" lasts 0.5 s.
struct AudioRig {
  World w;
  // Not owned: the audio system holds the mixer. The pointer is good until another mixer is
  // installed or the world goes.
  RecordingMixer* mix;
  AudioRig() {
    w.setFixedStep(true);
    auto m = std::make_unique<RecordingMixer>();
    m->lengthOf = [](const std::string& s) { return s == "blip" ? 0.5f : 0.f; };
    // Taken before the move, which leaves the local pointer empty.
    mix = m.get();
    w.system<AudioSystem>().setMixer(std::move(m));
    // Comes after the mixer is installed, so the new mixer is told the volume as well.
    SetMasterVolume(w, 1);
  }
  ~AudioRig() { SetMasterVolume(w, 1); }
  AudioSource* source(const std::string& clip, bool loop = false) {
    auto* a = w.create("Sound")->add<AudioSource>();
    a->clip.name = clip;
    a->loop = loop;
    return a;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) w.step(1.0f / 60.0f);
  }
  std::vector<std::string> ops() const {
    std::vector<std::string> out;
    // The rig's own volume setting also lands in the log. Leaving it out lets a test list only
    // what its sources did.
    for (auto& c : mix->calls())
      if (c.op != "master") out.push_back(c.op + ":" + std::to_string(c.voice));
    return out;
  }
};

struct SourceCase {
  const char* name;
  // Member function pointers, so that a case can spell out its calls as data and the test can run
  // them in order on one source.
  std::vector<void (AudioSource::*)()> ops;
  bool playing, paused;
  int started;
  std::vector<std::string> calls;  // what reached the mixer, "op:voice"
};

class SourceOps : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceOps, OneVoicePerSource) {
  const SourceCase& c = GetParam();
  AudioRig r;
  // A looping clip has no end of its own, so only the listed calls can change the state.
  AudioSource* a = r.source("theme", true);
  for (auto op : c.ops) (a->*op)();
  EXPECT_EQ(a->isPlaying(), c.playing);
  EXPECT_EQ(a->isPaused(), c.paused);
  EXPECT_EQ(a->timesStarted(), c.started);
  // No frame has run by now: each call reaches the mixer at once and doesn't wait for a step.
  EXPECT_EQ(r.ops(), c.calls);
  EXPECT_EQ(r.mix->sounding(), c.playing ? 1 : 0);
}

using S = AudioSource;
// Voice numbers aren't used again, so a restart reads stop:1, play:2. The old voice is stopped
// before the new one starts, even when it was paused. A resume after a stop, or any call before
// the first play, reaches the mixer not at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceOps,
    ::testing::Values(
        SourceCase{"play", {&S::play}, true, false, 1, {"play:1"}},
        SourceCase{"playAgainRestarts", {&S::play, &S::play}, true, false, 2, {"play:1", "stop:1", "play:2"}},
        SourceCase{"pause", {&S::play, &S::pause}, false, true, 1, {"play:1", "pause:1"}},
        SourceCase{"resume", {&S::play, &S::pause, &S::resume}, true, false, 1, {"play:1", "pause:1", "resume:1"}},
        SourceCase{"playWhilePausedStartsAfresh", {&S::play, &S::pause, &S::play}, true, false, 2,
                   {"play:1", "pause:1", "stop:1", "play:2"}},
        SourceCase{"stop", {&S::play, &S::stop}, false, false, 1, {"play:1", "stop:1"}},
        SourceCase{"resumeAfterStopIsSilent", {&S::play, &S::stop, &S::resume}, false, false, 1, {"play:1", "stop:1"}},
        SourceCase{"pauseBeforePlayIsNothing", {&S::pause, &S::resume, &S::stop}, false, false, 0, {}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(AudioSource, AOneShotEndsAfterItsLengthAndPausedTimeDoesNotCount) {
  AudioRig r;
  AudioSource* a = r.source("blip");
  a->play();
  r.step(15);  // 0.25 s
  a->pause();
  // A full second, twice the clip's length: if paused time counted, the sound would be over.
  r.step(60);
  EXPECT_TRUE(a->isPaused());
  a->resume();
  // 15 + 14 = 29 frames, one short of the 30 that make 0.5 s.
  r.step(14);
  EXPECT_TRUE(a->isPlaying()) << "0.483 s of 0.5 played";
  // 31 frames, one more than the clip needs, so that a rounding error in the sum of the steps
  // can't decide the test.
  r.step(2);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(a->isPaused());
}

TEST(AudioSource, TheMusicLoopsAndPlaysThroughAPause) {
  AudioRig r;
  AudioSource* bgm = r.source("blip", true);
  bgm->play();
  // Game time stands still, but the frames go on: 120 of them are 2 s, four times the clip's
  // length.
  r.w.setTimeScale(0);
  r.step(120);
  EXPECT_TRUE(bgm->isPlaying());
  ASSERT_FALSE(r.mix->calls().empty());
  EXPECT_TRUE(r.mix->calls().back().loop);
}

// One way for a source to go away. Each is a function of the world and the source, so the same
// checks can be run after all of them.
struct EndCase {
  const char* name;
  std::function<void(World&, AudioSource&)> end;
};

class SourceEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(SourceEnds, TheSoundStops) {
  AudioRig r;
  AudioSource* a = r.source("theme", true);
  a->play();
  ASSERT_EQ(r.mix->sounding(), 1);
  GetParam().end(r.w, *a);
  // One frame before the check, so that an end which the world carries out during its step counts
  // too.
  r.step();
  EXPECT_EQ(r.mix->sounding(), 0);
  // An explicit stop has to reach the mixer; it isn't enough that the source no longer claims to
  // play.
  EXPECT_EQ(r.ops().back(), "stop:1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceEnds,
    ::testing::Values(EndCase{"entityDestroyed", [](World& w, AudioSource& a) { w.destroy(&a.entity()); }},
                      EndCase{"sourceSwitchedOff", [](World&, AudioSource& a) { a.setEnabled(false); }},
                      EndCase{"entityDeactivated", [](World&, AudioSource& a) { a.entity().setActive(false); }},
                      EndCase{"parentDestroyed",
                              [](World& w, AudioSource& a) {
                                Entity* p = w.create("Holder");
                                a.entity().setParent(p);
                                // Only the parent is destroyed; the source's entity must go with
                                // it as its child.
                                w.destroy(p);
                              }}),
    [](const auto& i) { return std::string(i.param.name); });

// A one-shot set to play out outlives the end of its source and finishes by itself; a
// looping one stops as any other.
class PlayOut : public ::testing::TestWithParam<EndCase> {};

TEST_P(PlayOut, TheOneShotFinishesAndTheLoopStops) {
  AudioRig r;
  AudioSource* once = r.source("blip");
  AudioSource* loop = r.source("blip", true);
  // The one-shot starts first and gets voice 1, the loop gets voice 2.
  for (AudioSource* a : {once, loop}) {
    a->playOut = true;
    a->play();
  }
  GetParam().end(r.w, *once);
  GetParam().end(r.w, *loop);
  r.step();
  EXPECT_EQ(r.ops(), (std::vector<std::string>{"play:1", "play:2", "stop:2"}));
  // Asked of the mixer and not of the source, whose entity may be destroyed by now.
  EXPECT_TRUE(r.mix->isPlaying(1));
  // With the frame above this makes 30, the clip's 0.5 s. The count of calls stays at three
  // because the voice ran out by itself, without a stop.
  r.step(29);
  EXPECT_FALSE(r.mix->isPlaying(1)) << "over after its 0.5 s";
  EXPECT_EQ(r.ops().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayOut, ::testing::ValuesIn(std::vector<EndCase>{
                                             EndCase{"entityDestroyed", [](World& w, AudioSource& a) { w.destroy(&a.entity()); }},
                                             EndCase{"entityDeactivated", [](World&, AudioSource& a) { a.entity().setActive(false); }}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(AudioSource, PlayingOutStillHasOneVoice) {
  AudioRig r;
  AudioSource* a = r.source("blip");
  a->playOut = true;
  a->play();
  // Switching off leaves voice 1 sounding, and the source keeps its number. That is how the second
  // play can stop it first; a forgotten number would leave two voices at once.
  a->entity().setActive(false);
  a->entity().setActive(true);
  a->play();
  EXPECT_EQ(r.ops(), (std::vector<std::string>{"play:1", "stop:1", "play:2"})) << "playing again restarts";
}

TEST(AudioSource, ASwitchedOffSourceDoesNotStart) {
  AudioRig r;
  AudioSource* a = r.source("theme");
  a->setEnabled(false);
  a->play();
  // A refused play isn't counted, unlike a play without a clip, which is.
  EXPECT_EQ(a->timesStarted(), 0);
  EXPECT_TRUE(r.ops().empty());
}

TEST(AudioSource, PlayOnCreateStartsWhenSwitchedOn) {
  AudioRig r;
  Entity* e = r.w.create("BGM");
  // Switched off before the component is added, so the clip and the flag are set by the time the
  // source first becomes active.
  e->setActive(false);
  auto* a = e->add<AudioSource>();
  a->clip.name = "theme";
  a->playOnCreate = true;
  EXPECT_EQ(a->timesStarted(), 0);
  e->setActive(true);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_EQ(a->timesStarted(), 1);
}

TEST(AudioSource, ASourceWithoutAClipCountsButMakesNoSound) {
  AudioRig r;
  AudioSource* a = r.source("");
  a->play();
  EXPECT_EQ(a->timesStarted(), 1);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(r.ops().empty());
}

TEST(AudioSource, TheDumpShowsStartsAndState) {
  AudioRig r;
  AudioSource* a = r.source("theme", true);
  a->play();
  a->play();
  a->pause();
  auto j = DumpEntity(a->entity())["components"]["audio"];
  // The count goes up with every play, restarts included, and the pause afterwards leaves it
  // alone.
  EXPECT_EQ(j["timesStarted"], 2);
  EXPECT_EQ(j["playing"], false);
  EXPECT_EQ(j["paused"], true);
  EXPECT_EQ(j["clip"], "theme");
}

TEST(MasterVolume, ClampedAndPassedToTheMixer) {
  AudioRig r;
  for (float v : {0.f, 0.5f, 1.f}) {
    SetMasterVolume(r.w, v);
    EXPECT_EQ(MasterVolume(), v);
    EXPECT_EQ(r.mix->masterVolume(), v);
  }
  // Values outside 0 to 1 are brought to the nearest end, 3 to 1 and -1 to 0, and the mixer gets
  // the limited value.
  SetMasterVolume(r.w, 3);
  EXPECT_EQ(MasterVolume(), 1);
  SetMasterVolume(r.w, -1);
  EXPECT_EQ(MasterVolume(), 0);
  EXPECT_EQ(r.mix->masterVolume(), 0);
}

TEST(MasterVolume, ANewMixerStartsAtTheCurrentVolume) {
  AudioRig r;
  // Goes to the mixer installed first. The second one has to learn the volume when it's installed,
  // since nobody sets it again.
  SetMasterVolume(r.w, 0);
  auto m = std::make_unique<RecordingMixer>();
  RecordingMixer* raw = m.get();
  r.w.system<AudioSystem>().setMixer(std::move(m));
  EXPECT_EQ(raw->masterVolume(), 0);
}

TEST(AudioSystem, InstallingAMixerStopsTheOldVoicesAndForgetsThem) {
  struct Watched : RecordingMixer {
    // Points to a flag outside the mixer, which can still be read after the mixer has been
    // replaced.
    bool* stopped;
    explicit Watched(bool* s) : stopped(s) {}
    void stopAll() override { *stopped = true; }
  };
  World w;
  bool stopped = false;
  w.system<AudioSystem>().setMixer(std::make_unique<Watched>(&stopped));
  auto* a = w.create("Sound")->add<AudioSource>();
  a->clip.name = "theme";
  a->play();
  ASSERT_TRUE(a->isPlaying());
  w.system<AudioSystem>().setMixer(std::make_unique<RecordingMixer>());
  EXPECT_TRUE(stopped);
  // -1 means no voice. Had the old number been kept, a later stop or pause could hit an unrelated
  // voice of the new mixer, whose numbers start afresh.
  EXPECT_EQ(a->voice, -1);
  EXPECT_FALSE(a->isPlaying());
}

// The mixer a world keeps without a sound device (headless, or a window where none
// opens) logs its calls for tests; over a long run it keeps only the latest.
TEST(AudioSystem, TheMixerWithoutADeviceKeepsOnlyItsLatestCalls) {
  World w;
  w.setFixedStep(true);
  RecordingMixer* rec = w.system<AudioSystem>().recording();
  ASSERT_NE(rec, nullptr);
  auto* a = w.create("Shot")->add<AudioSource>();
  a->clip.name = "shot";
  constexpr int kShots = 20000;  // 40,000 calls: about 6 minutes of a ship firing
  size_t most = 0;
  for (int i = 0; i < kShots; ++i) {
    a->play();  // a shot a frame, each stopping the one before
    w.step(1.0f / 60.0f);
    // Taken in every frame, since the length at the end alone wouldn't show how far the log grew
    // before it was cut.
    most = std::max(most, rec->calls().size());
  }
  EXPECT_LE(most, 10000u) << "the log is bounded";
  ASSERT_GE(rec->calls().size(), 1000u) << "and keeps the latest calls";
  const RecordingMixer::Call& last = rec->calls().back();
  EXPECT_EQ(last.op, "play");
  EXPECT_EQ(last.voice, a->voice) << "the latest call is kept";
  // What is kept runs without a gap up to the latest call.
  int voice = 0;
  // The log may begin anywhere in the run, so the first play found only sets the start; 0 can mark
  // "none yet" because voices count from 1. Each later play must be exactly one higher.
  for (const auto& c : rec->calls())
    if (c.op == "play") {
      if (voice) {
        EXPECT_EQ(c.voice, voice + 1);
      }
      voice = c.voice;
    }
}

}  // namespace
}  // namespace nh
