#pragma once
#include <memory>

#include "engine/audio/mixer.h"
#include "engine/core/system.h"

namespace nh {

class World;

// Owns the world's mixer. Until one is installed it is a RecordingMixer that knows each
// effect's length from its asset ("length" in sounds/NAME.json), so headless runs and
// tests see sounds end as they would on a device.
class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(World& w);
  ~AudioSystem() override;

  Mixer& mixer() { return *mixer_; }
  // The recording mixer when that is what plays (tests); nullptr otherwise.
  RecordingMixer* recording() { return recording_; }
  // Installs a mixer (the SDL front end's, into its session's world); sounds playing
  // on the old one stop.
  void setMixer(std::unique_ptr<Mixer> m);

  void inputPhase(World& w) override;  // advances the mixer's clock
  int order() const override { return SystemOrder::kAudio; }

 private:
  World& w_;
  std::unique_ptr<Mixer> mixer_;
  RecordingMixer* recording_ = nullptr;
};

}  // namespace nh
