#pragma once
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace nh {

class Assets;

// The sound device through SDL2_mixer, with every sound of assets/sounds/ synthesised
// on a few threads from when it opens: the first frame waits
// only for what it plays, not for every piece of music. Without a device it stays
// closed and the game runs silent.
class SdlAudioDevice {
 public:
  explicit SdlAudioDevice(Assets& assets);
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Opens the device and starts synthesising every sound; false (and one line) without a device.
  bool open();
  bool isOpen() const { return open_; }
  int sampleRate() const { return rate_; }

  struct Sound {
    bool music = false;
    float length = 0;          // seconds
    std::vector<Uint8> data;   // chunk samples, or a WAV image for the music stream
    Mix_Chunk* chunk = nullptr;
    Mix_Music* mus = nullptr;
  };
  // Waits for the sound while it is still being made; null when there is none.
  const Sound* sound(const std::string& name) const;
  size_t soundCount() const;

  // Channels are shared by every mixer on the device: which voice each one holds,
  // and the music stream's voice. Voice numbers are never reused.
  std::vector<int> channelOwner;
  int musicOwner = -1;
  int newVoiceId() { return nextVoice_++; }
  // A free channel, more allocated when all are busy; -1 without a device.
  int freeChannel();
  // Hushes everything while the game is away (minimised, in the background) and
  // brings back exactly what was sounding; what the game had paused stays paused.
  void suspend();
  void wake();

 private:
  int nextVoice_ = 1;
  std::vector<int> hushed_;  // channels suspend() paused
  bool musicHushed_ = false;
  Assets& assets_;
  bool open_ = false;
  int rate_ = 44100, channels_ = 2;
  Uint16 format_ = AUDIO_S16SYS;
  struct Synthesis;
  std::unique_ptr<Synthesis> synth_;
  mutable std::map<std::string, std::unique_ptr<Sound>> sounds_;  // made when first asked for
};

// The game's mixer on the device: each voice on a channel of its own while it sounds
// (a sound entity has one voice, so one channel), music on the mixer's music stream.
// The master volume scales every channel and the music.
class SdlMixer : public Mixer {
 public:
  explicit SdlMixer(SdlAudioDevice& dev);
  ~SdlMixer() override;
  int play(const std::string& sound, bool loop, float volume) override;
  void pause(int voice) override;
  void resume(int voice) override;
  void stop(int voice) override;
  bool isPlaying(int voice) const override;
  bool isPaused(int voice) const override;
  void setVolume(int voice, float volume) override;
  void setMasterVolume(float volume) override;
  void stopAll() override;
  int channelOf(int voice) const;  // -1: not on a channel (music, finished, unknown)

 private:
  struct Voice {
    int channel = -1;  // -1: the music stream
    float volume = 1;
    bool paused = false;
  };
  bool current(int voice, const Voice** v) const;
  void applyMusicVolume();

  SdlAudioDevice& dev_;
  std::map<int, Voice> voices_;  // this mixer's voices
  float master_ = 1;
};

// Mono float samples as interleaved 16-bit frames for `channels` outputs.
std::vector<Uint8> ToS16(const std::vector<float>& mono, int channels);
// A WAV file image (16-bit PCM) of the samples, for the music stream.
std::vector<Uint8> WavImage(const std::vector<float>& mono, int rate, int channels);

}  // namespace nh
