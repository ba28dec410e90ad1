#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nh {

// What sound sources ask of the sound device. A voice is one playing sound; voice
// numbers are never reused, so a finished voice never reads as another sound.
class Mixer {
 public:
  virtual ~Mixer() = default;
  // Starts a sound asset by name at volume (0..1, before the master volume); returns
  // its voice, or -1 when it cannot sound (no device, unknown sound).
  virtual int play(const std::string& sound, bool loop, float volume) = 0;
  virtual void pause(int voice) = 0;   // freezes in place
  virtual void resume(int voice) = 0;  // continues from there
  virtual void stop(int voice) = 0;
  // Started and neither finished nor stopped; a paused voice still counts.
  virtual bool isPlaying(int voice) const = 0;
  virtual bool isPaused(int voice) const = 0;
  virtual void setVolume(int voice, float volume) = 0;
  virtual void setMasterVolume(float volume) = 0;
  virtual void stopAll() = 0;
  // Once a frame with the real (unscaled) frame time.
  virtual void update(float realDt) {}
};

// A mixer without a device: it keeps every voice's state and a log of the calls, for
// tests and headless runs (and a window without a sound device). A voice of a sound
// with a known length ends after that much unpaused time (advanced by update); others
// play until stopped. The log keeps the latest calls only, so that a long run does not
// grow with its length.
class RecordingMixer : public Mixer {
 public:
  struct Call {
    std::string op;  // "play", "pause", "resume", "stop", "volume", "master", "stopAll"
    int voice = -1;
    std::string sound;
    bool loop = false;
    float volume = 0;
  };
  struct Voice {
    std::string sound;
    bool loop = false;
    float volume = 1;
    float length = 0;   // seconds; 0: until stopped
    float elapsed = 0;
    bool paused = false;
  };

  // Seconds a sound lasts (0 when unknown); looked up at play.
  std::function<float(const std::string& sound)> lengthOf;

  int play(const std::string& sound, bool loop, float volume) override;
  void pause(int voice) override;
  void resume(int voice) override;
  void stop(int voice) override;
  bool isPlaying(int voice) const override;
  bool isPaused(int voice) const override;
  void setVolume(int voice, float volume) override;
  void setMasterVolume(float volume) override;
  void stopAll() override;
  void update(float realDt) override;

  // The latest calls, oldest first: all of them since the last clear up to kKeptCalls,
  // and never more than twice that.
  static constexpr size_t kKeptCalls = 4096;
  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  int sounding() const;  // voices playing and not paused
  float masterVolume() const { return master_; }

 private:
  void log(Call c);
  std::vector<Call> calls_;
  std::map<int, Voice> voices_;
  int next_ = 1;
  float master_ = 1;
};

}  // namespace nh
