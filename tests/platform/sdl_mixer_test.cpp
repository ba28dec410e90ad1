// The SDL mixer behind the game's sound sources (on SDL's dummy audio driver).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/sound_synth.h"
#include "platform/sdl/sdl_audio.h"

namespace nh {
namespace {

// Opens an SdlAudioDevice on SDL's dummy driver, plays sounds through an SdlMixer and compares
// what the mixer says with SDL_mixer's own state. A test keeps the voice number that play()
// returns and turns it into a channel with channelOf() only to question SDL_mixer directly. That
// state belongs to the whole process, so the fixture closes its device and resets the driver hint
// after each test.
class SdlMixing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Override priority is what lets the hint win over an SDL_AUDIODRIVER set in the environment.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    dev_ = std::make_unique<SdlAudioDevice>(assets_);
    ASSERT_TRUE(dev_->open());
    mix_ = std::make_unique<SdlMixer>(*dev_);
  }
  void TearDown() override {
    // The mixer was built on *dev_, so it goes before the device does.
    mix_.reset();
    dev_.reset();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  Assets assets_{{NH_DEFAULT_ASSETS}};
  std::unique_ptr<SdlAudioDevice> dev_;
  std::unique_ptr<SdlMixer> mix_;
};

// Sounds are synthesised on a pool from when the device opens: one asked for at once
// is waited for, and is the same sound the synthesiser makes on this thread; a device
// closed while the pool is at work stops it.
TEST(SdlAudioPool, ASoundAskedForBeforeThePoolMadeItIsWaitedFor) {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  Assets assets_{{NH_DEFAULT_ASSETS}};
  // One piece of music and one effect, as the two are stored in different forms.
  for (const char* name : {"music_stage9", "zap"}) {
    SdlAudioDevice dev(assets_);
    ASSERT_TRUE(dev.open());
    const auto* s = dev.sound(name);
    ASSERT_NE(s, nullptr) << name;
    SoundDesc desc;
    std::vector<std::string> errors;
    std::string err;
    const json* doc = assets_.document(std::string("sounds/") + name + ".json", &err);
    ASSERT_NE(doc, nullptr) << err;
    ASSERT_TRUE(ParseSound(*doc, desc, errors)) << name;
    // Made at the device's own rate, or the lengths could not be compared. Only sizes are checked:
    // 1000 mono samples become 4000 bytes as an effect and 4044 as music, with the 44-byte WAV
    // header.
    const std::vector<float> mono = SynthesiseSound(desc, dev.sampleRate());
    if (!s->music) EXPECT_EQ(s->data.size(), mono.size() * 2 * 2) << name;  // 16-bit stereo
    else EXPECT_EQ(s->data.size(), 44 + mono.size() * 2 * 2) << name;       // a WAV image of it
  }
  // Nothing is asked for here, so each device is destroyed straight after it opens, and the next
  // must still open.
  for (int i = 0; i < 3; ++i) {
    SdlAudioDevice dev(assets_);
    ASSERT_TRUE(dev.open());
  }
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

TEST_F(SdlMixing, EverySoundIsSynthesisedFromWhenTheDeviceOpens) {
  EXPECT_EQ(dev_->soundCount(), assets_.list("sounds", true).size());
  const auto* music = dev_->sound("music_showcase");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->music);
  EXPECT_NE(music->mus, nullptr);
  const auto* zap = dev_->sound("zap");
  ASSERT_NE(zap, nullptr);
  ASSERT_NE(zap->chunk, nullptr);
  // The rate and channel count come from SDL_mixer, as the device may have opened with others than
  // were asked for. At 44100 Hz in stereo, 0.35 s is 15435 frames, or 61740 bytes.
  int rate = 0, channels = 0;
  Uint16 fmt = 0;
  Mix_QuerySpec(&rate, &fmt, &channels);
  EXPECT_EQ(zap->chunk->alen, Uint32(std::lround(0.35 * rate)) * Uint32(channels) * 2);  // 16-bit frames
}

TEST_F(SdlMixing, EachVoiceHasItsOwnChannel) {
  // Both loop, so neither can run out before the checks below.
  int a = mix_->play("zap", true, 1), b = mix_->play("boom", true, 1);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(mix_->channelOf(a), mix_->channelOf(b));
  EXPECT_TRUE(mix_->isPlaying(a));
  EXPECT_TRUE(mix_->isPlaying(b));
  EXPECT_EQ(mix_->play("no_such_sound", false, 1), -1);
}

TEST_F(SdlMixing, PauseFreezesAndResumeContinues) {
  int v = mix_->play("zap", true, 1);
  int ch = mix_->channelOf(v);
  mix_->pause(v);
  EXPECT_TRUE(mix_->isPaused(v));
  EXPECT_TRUE(mix_->isPlaying(v));  // a paused voice still counts as started
  EXPECT_EQ(Mix_Paused(ch), 1);
  mix_->resume(v);
  EXPECT_FALSE(mix_->isPaused(v));
  EXPECT_EQ(Mix_Paused(ch), 0);
}

TEST_F(SdlMixing, AStoppedVoiceNeverReadsAsTheNextSoundOnItsChannel) {
  int first = mix_->play("zap", true, 1);
  int ch = mix_->channelOf(first);
  // Stopping frees the channel but retires the voice number. The next sound gets the same channel
  // under a new number, so a stale voice held by a caller cannot reach it.
  mix_->stop(first);
  EXPECT_FALSE(mix_->isPlaying(first));
  int second = mix_->play("boom", true, 1);
  EXPECT_NE(second, first);
  EXPECT_EQ(mix_->channelOf(second), ch);  // the channel is free again
  EXPECT_FALSE(mix_->isPlaying(first));
  // Were voices looked up by channel alone, this would freeze the second sound.
  mix_->pause(first);  // acts on nothing
  EXPECT_FALSE(mix_->isPaused(second));
}

TEST_F(SdlMixing, MasterVolumeCoversChannelsAndMusic) {
  struct Case {
    float master, musicVolume;
    int chunks, music;  // SDL_mixer's 0..128 scale
  };
  int music = mix_->play("music_showcase", true, 1);
  ASSERT_GE(music, 0);
  // Channels follow the master alone, while music takes the product of both: 0.5 gives 64 for
  // channels, and 0.5 * 0.8 * 128 = 51.2 gives 51 for music.
  for (Case c : {Case{1, 1, 128, 128}, Case{0, 1, 0, 0}, Case{0.5f, 0.8f, 64, 51}, Case{1, 0.25f, 128, 32}}) {
    SCOPED_TRACE(testing::Message() << c.master << " " << c.musicVolume);
    mix_->setVolume(music, c.musicVolume);
    mix_->setMasterVolume(c.master);
    // An argument of -1 reads the volume without changing it, here and for the music.
    EXPECT_EQ(Mix_MasterVolume(-1), c.chunks);
    EXPECT_EQ(Mix_VolumeMusic(-1), c.music);
  }
}

TEST_F(SdlMixing, NewMusicReplacesTheOldPiece) {
  int a = mix_->play("music_showcase", true, 1);
  int b = mix_->play("music_stage1", true, 1);
  if (b < 0) GTEST_SKIP() << "only one piece of music";
  // SDL_mixer plays a single music stream, so starting b has to end a's voice as well.
  EXPECT_FALSE(mix_->isPlaying(a));
  EXPECT_TRUE(mix_->isPlaying(b));
  mix_->pause(b);
  EXPECT_EQ(Mix_PausedMusic(), 1);
  mix_->stop(b);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlMixing, SoundSourcesPlayThroughIt) {
  {
    // The world owns a second mixer on the fixture's device; the inner scope ends both while that
    // device is still open.
    World w;
    assets_.attach(w);
    w.setFixedStep(true);
    w.system<AudioSystem>().setMixer(std::make_unique<SdlMixer>(*dev_));
    auto* src = w.create("Zap")->add<AudioSource>();
    src->clip.name = "zap";
    src->loop = true;
    src->play();
    int first = src->voice;
    EXPECT_TRUE(src->isPlaying());
    src->play();  // restarts: a new voice, the old one is gone
    EXPECT_NE(src->voice, first);
    EXPECT_FALSE(w.system<AudioSystem>().mixer().isPlaying(first));
    src->pause();
    EXPECT_TRUE(src->isPaused());
    src->resume();
    EXPECT_TRUE(src->isPlaying());
    w.destroy(&src->entity());
    w.step(1.f / 60);
    // This counts busy channels across all of SDL_mixer, so it also relies on the fixture's own
    // mix_ having played nothing in this test.
    EXPECT_EQ(Mix_Playing(-1), 0);  // destroying the entity stopped it
  }
}

TEST(SdlAudio, WithoutADeviceTheGameRunsSilent) {
  // A driver name SDL does not know makes open() fail on any machine, with or without a sound
  // card.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  Assets assets({NH_DEFAULT_ASSETS});
  SdlAudioDevice dev(assets);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(dev.open());
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("runs silent"), std::string::npos);
  // Exactly one newline means the failure is reported once, in a single line.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
  SdlMixer mix(dev);
  // A mixer on an unopened device answers as it does for an unknown sound, with -1, so callers
  // meet one kind of failure.
  EXPECT_EQ(mix.play("zap", false, 1), -1);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}  // namespace
}  // namespace nh

namespace nh {
namespace {

TEST_F(SdlMixing, SuspendHushesAndWakeBringsBackOnlyWhatWasSounding) {
  // Three voices for three outcomes: a sounding effect, one the game has paused itself, and music,
  // which SDL_mixer pauses through separate calls.
  int playing = mix_->play("zap", true, 1), held = mix_->play("boom", true, 1);
  int music = mix_->play("music_showcase", true, 1);
  mix_->pause(held);  // the game's own pause
  dev_->suspend();
  EXPECT_EQ(Mix_Paused(mix_->channelOf(playing)), 1);
  EXPECT_EQ(Mix_PausedMusic(), 1);
  dev_->wake();
  EXPECT_EQ(Mix_Paused(mix_->channelOf(playing)), 0);
  // Resuming every channel on waking would fail here, so the device has to tell its own pauses
  // from the game's.
  EXPECT_EQ(Mix_Paused(mix_->channelOf(held)), 1);  // still the game's to resume
  EXPECT_TRUE(mix_->isPaused(held));
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_FALSE(mix_->isPaused(music));
}

}  // namespace
}  // namespace nh
