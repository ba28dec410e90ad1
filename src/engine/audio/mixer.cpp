/*
 * Plays sounds in memory only: a map from voice number to voice state stands in for the device,
 * and requests are noted in a log. play adds an entry, and the other voice calls look it up and do
 * nothing, not even log, when the number is gone. Entries leave by stop, stopAll or update, which
 * alone moves time forward.
 */
#include "engine/audio/mixer.h"

#include <cstddef>
#include <utility>

namespace nh {

// With kKeptCalls at 4096, the 8193rd call first drops the oldest 4096, leaving 4097 once it is
// added.
void RecordingMixer::log(Call c) {
  // The older half goes at once: a call costs the same however long the run.
  if (calls_.size() >= 2 * kKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + ptrdiff_t(calls_.size() - kKeptCalls));
  calls_.push_back(std::move(c));
}

int RecordingMixer::play(const std::string& sound, bool loop, float volume) {
  // Numbers start at 1 and stopAll does not reset them, so -1 stays free to mean no voice.
  const int v = next_++;
  Voice s;
  s.sound = sound;
  s.loop = loop;
  s.volume = volume;
  s.length = lengthOf ? lengthOf(sound) : 0.f;
  voices_[v] = s;
  log({"play", v, sound, loop, volume});
  return v;
}

void RecordingMixer::pause(int v) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  it->second.paused = true;
  log({"pause", v, it->second.sound});
}

void RecordingMixer::resume(int v) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  it->second.paused = false;
  log({"resume", v, it->second.sound});
}

void RecordingMixer::stop(int v) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  // Logged before the erase, which destroys the sound name read here.
  log({"stop", v, it->second.sound});
  voices_.erase(it);
}

bool RecordingMixer::isPlaying(int v) const {
  auto it = voices_.find(v);
  // True for a paused voice too; AudioSource::isPlaying rules that out itself.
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
  log({"volume", v, it->second.sound, it->second.loop, volume});
}

void RecordingMixer::setMasterVolume(float volume) {
  master_ = volume;
  log({"master", -1, {}, false, volume});
}

void RecordingMixer::stopAll() {
  voices_.clear();
  log({"stopAll", -1, {}, false, 0});
}

void RecordingMixer::update(float dt) {
  // Finished voices are forgotten: a long run plays many thousands of shots.
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& s = it->second;
    if (!s.paused && !s.loop && s.length > 0) s.elapsed += dt;
    // A 1 second sound stepped by 0.4 goes on the third update, at 1.2, with no log entry. Erase
    // returns the next iterator, so the loop advances only in the other branch.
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
