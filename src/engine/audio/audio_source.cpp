#include "engine/audio/audio_source.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/json_read.h"
#include "engine/core/world.h"

namespace nh {

NH_COMPONENT(AudioSource, "audio");

namespace {
float g_master = 1;
}
float MasterVolume() { return g_master; }
// The value is kept even when the world has no AudioSystem; setMixer applies it to a mixer
// installed later.
void SetMasterVolume(World& w, float v) {
  g_master = std::clamp(v, 0.f, 1.f);
  if (auto* a = w.systemIfAny<AudioSystem>()) a->mixer().setMasterVolume(g_master);
}

void AudioSource::describe(Describe<AudioSource>& d) {
  // Registered so that a session starts with the sound on and dumps what it hears.
  d.staticField("masterVolume", &g_master);
  d.field("clip", &AudioSource::clip).field("loop", &AudioSource::loop)
      .field("playOnCreate", &AudioSource::playOnCreate).field("playOut", &AudioSource::playOut)
      .field("volume", &AudioSource::volume)
      .method("play", &AudioSource::play).method("pause", &AudioSource::pause)
      .method("resume", &AudioSource::resume).method("stop", &AudioSource::stop)
      .check([](const AudioSource& a) -> std::string {
        if (!(a.volume >= 0 && a.volume <= 1)) return "volume must be within 0..1, is " + NumberText(a.volume);
        return {};
      });
}

Mixer* AudioSource::mixer() const {
  auto* a = world().systemIfAny<AudioSystem>();
  return a ? &a->mixer() : nullptr;
}

void AudioSource::play() {
  // A switched-off source stays silent, as it would stop at once anyway.
  if (!isActiveAndEnabled()) return;
  // Counts requests on a live source, even when the clip is empty and nothing sounds.
  ++started_;
  Mixer& m = world().system<AudioSystem>().mixer();
  if (voice >= 0) m.stop(voice);  // one voice: playing again restarts it
  voice = clip.empty() ? -1 : m.play(clip.name, loop, std::clamp(volume, 0.f, 1.f));
}

void AudioSource::pause() {
  if (Mixer* m = mixer(); m && voice >= 0) m->pause(voice);
}

void AudioSource::resume() {
  if (Mixer* m = mixer(); m && voice >= 0) m->resume(voice);
}

// Clearing voice makes a second call, as from onDisable and then onDestroy, do nothing.
void AudioSource::stop() {
  if (Mixer* m = mixer(); m && voice >= 0) m->stop(voice);
  voice = -1;
}

bool AudioSource::isPlaying() const {
  Mixer* m = mixer();
  // The mixer counts a paused voice as playing, so that case is taken out here.
  return m && voice >= 0 && m->isPlaying(voice) && !m->isPaused(voice);
}

bool AudioSource::isPaused() const {
  Mixer* m = mixer();
  return m && voice >= 0 && m->isPaused(voice);
}

void AudioSource::onEnable() {
  if (playOnCreate) play();
}

void AudioSource::letGo() {
  // The voice is left to the mixer, which ends it with its sound; the handle stays, so
  // a play after a switch back on still restarts rather than adding a second voice.
  if (playOut && !loop) return;
  stop();
}

void AudioSource::onDisable() { letGo(); }
void AudioSource::onDestroy() { letGo(); }

void AudioSource::dumpState(StateWriter& out) const {
  out.field("timesStarted", started_);
  // Whether the device still sounds a voice follows the device, not the game.
  out.outsideGame();
  out.field("playing", isPlaying());
  out.outsideGame();
  out.field("paused", isPaused());
}

}  // namespace nh
