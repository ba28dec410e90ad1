/*
 * Keeps voices in a map by number and logs the calls that take effect. play adds a voice; stop,
 * stopAll and update remove them. A number missing from the map is therefore stopped, finished or
 * never started, and calls on it change nothing and are not logged.
 */
#include "engine/audio/mixer.h"

namespace nh {

int RecordingMixer::play(const std::string& sound, bool loop, float volume) {
  // Numbers only go up, and stopAll does not reset them, so an old handle finds nothing.
  const int v = next_++;
  Voice s;
  s.sound = sound;
  s.loop = loop;
  s.volume = volume;
  // Without lengthOf the length is 0 and update never ends the voice.
  s.length = lengthOf ? lengthOf(sound) : 0.f;
  voices_[v] = s;
  calls_.push_back({"play", v, sound, loop, volume});
  return v;
}

void RecordingMixer::pause(int v) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  it->second.paused = true;
  calls_.push_back({"pause", v, it->second.sound});
}

void RecordingMixer::resume(int v) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  it->second.paused = false;
  calls_.push_back({"resume", v, it->second.sound});
}

void RecordingMixer::stop(int v) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  // Logged before the erase, which destroys the name it copies.
  calls_.push_back({"stop", v, it->second.sound});
  voices_.erase(it);
}

bool RecordingMixer::isPlaying(int v) const {
  auto it = voices_.find(v);
  return it != voices_.end();
}

bool RecordingMixer::isPaused(int v) const {
  auto it = voices_.find(v);
  return it != voices_.end() && it->second.paused;
}

void RecordingMixer::setVolume(int v, float volume) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  it->second.volume = volume;
  calls_.push_back({"volume", v, it->second.sound, it->second.loop, volume});
}

void RecordingMixer::setMasterVolume(float volume) {
  master_ = volume;
  calls_.push_back({"master", -1, {}, false, volume});
}

void RecordingMixer::stopAll() {
  voices_.clear();
  calls_.push_back({"stopAll", -1, {}, false, 0});
}

void RecordingMixer::update(float dt) {
  // Finished voices are forgotten: a long run plays many thousands of shots.
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& s = it->second;
    // With length 0.5 and steps of 0.2 the voice goes at the third update, at 0.6.
    if (!s.paused && !s.loop && s.length > 0) s.elapsed += dt;
    if (!s.paused && !s.loop && s.length > 0 && s.elapsed >= s.length) it = voices_.erase(it);
    else ++it;
  }
}

int RecordingMixer::sounding() const {
  int n = 0;
  for (auto& [v, s] : voices_) n += s.paused ? 0 : 1;
  return n;
}

}  // namespace nh
