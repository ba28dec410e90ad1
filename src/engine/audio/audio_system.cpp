#include "engine/audio/audio_system.h"

#include <map>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/sound_synth.h"

namespace nh {

AudioSystem::AudioSystem(World& w) : w_(w) {
  auto rec = std::make_unique<RecordingMixer>();
  World* world = &w;
  rec->lengthOf = [world, known = std::map<std::string, float>()](const std::string& sound) mutable -> float {
    if (auto it = known.find(sound); it != known.end()) return it->second;
    float len = 0;
    Assets* a = world->assets();
    std::string err;
    const json* doc = a && Assets::IsAssetPath(sound) ? a->document("sounds/" + sound + ".json", &err) : nullptr;
    SoundDesc desc;
    std::vector<std::string> problems;
    // Music declares its tempo and bars rather than a length; the parser works it out.
    if (doc && ParseSound(*doc, desc, problems)) len = desc.length;
    known[sound] = len;
    return len;
  };
  setMixer(std::move(rec));
}

AudioSystem::~AudioSystem() {
  if (mixer_) mixer_->stopAll();
}

void AudioSystem::setMixer(std::unique_ptr<Mixer> m) {
  if (!m) return;
  if (mixer_) mixer_->stopAll();
  mixer_ = std::move(m);
  recording_ = dynamic_cast<RecordingMixer*>(mixer_.get());
  mixer_->setMasterVolume(MasterVolume());
  // Voices of the old mixer mean nothing to the new one.
  for (AudioSource* s : w_.findAllOfType<AudioSource>(true)) s->voice = -1;
}

void AudioSystem::inputPhase(World& w) { mixer_->update(w.unscaledDeltaTime()); }

}  // namespace nh
