#include "engine/audio/audio_source.h"

#include <algorithm>

namespace nh {

NH_COMPONENT(AudioSource, "audio");

namespace {
float g_master = 1;
}
float MasterVolume() { return g_master; }
void SetMasterVolume(float v) { g_master = std::clamp(v, 0.f, 1.f); }

void AudioSource::describe(Describe<AudioSource>& d) {
  d.field("clip", &AudioSource::clip).field("loop", &AudioSource::loop)
      .field("playOnCreate", &AudioSource::playOnCreate).field("volume", &AudioSource::volume);
}

// Mixer wiring comes with the audio system; until then sources only count.
void AudioSource::play() { ++started_; }
void AudioSource::pause() {}
void AudioSource::resume() {}
void AudioSource::stop() {}
bool AudioSource::isPlaying() const { return false; }
bool AudioSource::isPaused() const { return false; }
void AudioSource::onCreate() { if (playOnCreate) play(); }
void AudioSource::onDisable() {}
void AudioSource::onDestroy() {}
void AudioSource::dumpState(nlohmann::json& out) const {
  out["timesStarted"] = started_;
  out["playing"] = isPlaying();
  out["paused"] = isPaused();
}

}  // namespace nh
