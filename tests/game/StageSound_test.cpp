// How the shipped stages sound: each stage's own loop, long enough not to wear thin, at the
// tempo the campaign climbs through, and a mix that leaves the effects their headroom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/sound_synth.h"

namespace nh::game {
namespace {

constexpr int kRate = 22050;

// A stage as shipped, loaded alone.
struct ShippedStage {
  Assets assets{{NH_DEFAULT_ASSETS}};
  World w;
  explicit ShippedStage(int n) {
    Registry::instance().restoreStatics();
    assets.attach(w);
    w.setFixedStep(true);
    EXPECT_TRUE(w.loadSceneNow("Stage" + std::to_string(n))) << ::testing::PrintToString(w.takeErrors());
  }
  ~ShippedStage() { Registry::instance().restoreStatics(); }
  const AudioSource* source(const std::string& path) {
    Entity* e = w.find(path.substr(0, path.find('/')));
    if (e && path.find('/') != std::string::npos) e = e->findPath(path.substr(path.find('/') + 1));
    return e ? e->get<AudioSource>() : nullptr;
  }
  SoundDesc sound(const std::string& name) {
    std::string err;
    SoundDesc d;
    std::vector<std::string> errors;
    const auto* doc = assets.document("sounds/" + name + ".json", &err);
    EXPECT_NE(doc, nullptr) << err;
    if (doc) {
      EXPECT_TRUE(ParseSound(*doc, d, errors)) << name << ": " << (errors.empty() ? "" : errors.front());
    }
    return d;
  }
};

// The steps of a track over the whole piece: its pattern repeated.
std::vector<std::string> Spread(const Track& t, int steps) {
  std::vector<std::string> out;
  for (int k = 0; k < steps; ++k) out.push_back(t.steps[size_t(k) % t.steps.size()]);
  return out;
}

// What the pitched tracks play from bar `from` for `bars` bars.
std::vector<std::string> Bars(const SoundDesc& m, int from, int bars) {
  std::vector<std::string> out;
  for (const Track& t : m.tracks) {
    if (t.voice.wave == Wave::Kick || t.voice.wave == Wave::Snare || t.voice.wave == Wave::Hat || t.voice.wave == Wave::Noise)
      continue;
    auto all = Spread(t, m.bars * 16);
    out.insert(out.end(), all.begin() + from * 16, all.begin() + (from + bars) * 16);
    out.push_back("|");
  }
  return out;
}

// Each stage plays a loop of its own of 16 bars or more: two sections of eight that differ,
// the first of them varied in its second half; Stage1 at about 100 beats a minute, each
// stage faster than the one before, Stage9 at about 140.
TEST(StageSound, EachStageLoopsSixteenBarsInTwoSectionsAtARisingTempo) {
  float lastBpm = 0;
  std::vector<std::string> clips;
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE("Stage" + std::to_string(n));
    ShippedStage s(n);
    const AudioSource* bgm = s.source("BGM");
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(std::count(clips.begin(), clips.end(), bgm->clip.name), 0) << bgm->clip.name << " is another stage's";
    clips.push_back(bgm->clip.name);
    SoundDesc m = s.sound(bgm->clip.name);
    ASSERT_TRUE(m.music);
    EXPECT_GE(m.bars, 16) << bgm->clip.name << " repeats every " << m.bars << " bars";
    if (m.bars >= 16) {
      EXPECT_NE(Bars(m, 0, 8), Bars(m, 8, 8)) << "its second eight bars are its first again";
      EXPECT_NE(Bars(m, 0, 4), Bars(m, 4, 4)) << "its first section does not vary";
    }
    EXPECT_GT(m.bpm, lastBpm) << "faster than the stage before";
    lastBpm = m.bpm;
    if (n == 1 || n == 9) {
      EXPECT_NEAR(m.bpm, n == 1 ? 100 : 140, 5);
    }
  }
}

float Peak(const SoundDesc& d) {
  float peak = 0;
  for (float v : SynthesiseSound(d, kRate)) peak = std::max(peak, std::fabs(v));
  return peak;
}

// The mixer adds what plays and clips above full scale: a stage's music at its level, with
// a bomb launched and the loudest explosion going off at once, stays below it however
// their peaks fall together.
TEST(StageSound, TheMusicABombAndAnExplosionMeetingDoNotClip) {
  float bang = 0, bomb = 0;
  {
    ShippedStage s(1);
    for (const char* path : {"Sounds/Bang", "Sounds/BossBang"}) {
      const AudioSource* a = s.source(path);
      ASSERT_NE(a, nullptr) << path;
      bang = std::max(bang, a->volume * Peak(s.sound(a->clip.name)));
    }
    const AudioSource* b = s.source("VarHandler/BombLaunch");
    ASSERT_NE(b, nullptr);
    bomb = b->volume * Peak(s.sound(b->clip.name));
  }
  EXPECT_GT(bang, 0.1f) << "the explosions are heard";
  EXPECT_GT(bomb, 0.1f) << "and the bomb";
  for (int n = 1; n <= 9; ++n) {
    ShippedStage s(n);
    const AudioSource* bgm = s.source("BGM");
    ASSERT_NE(bgm, nullptr);
    const float music = bgm->volume * Peak(s.sound(bgm->clip.name));
    EXPECT_GT(music, 0.1f);
    EXPECT_LE(music + bang + bomb, 1.f) << "Stage" << n << ": the music peaks at " << music << ", an explosion at " << bang
                                        << ", a bomb at " << bomb;
  }
}

}  // namespace
}  // namespace nh::game
