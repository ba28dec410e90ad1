/*
 * Turns the sound descriptions among the assets into samples and plays them through SDL_mixer.
 * SdlAudioDevice::open() parses them and hands them to a small thread pool; sound() waits for the
 * one asked for, wraps its samples in a mixer object and caches it. SdlMixer::play() starts that
 * object and records the new voice number as the owner of a channel or of the single music stream.
 * Later calls touch SDL_mixer for a voice only while the device still names it as owner. The
 * device has to outlive its mixers, whose destructors stop their voices through it.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/data/assets.h"
#include "engine/render/sound_synth.h"

namespace nh {

// Samples outside -1..1 are clamped first, as the cast to 16 bits could not hold them. With two
// channels, 0.5 becomes 16383 (the fraction is cut off) and is written twice, taking 4 bytes.
std::vector<Uint8> ToS16(const std::vector<float>& mono, int channels) {
  std::vector<Uint8> out(mono.size() * size_t(channels) * 2);
  Sint16* d = reinterpret_cast<Sint16*>(out.data());
  for (size_t i = 0; i < mono.size(); ++i) {
    Sint16 s = Sint16(std::clamp(mono[i], -1.f, 1.f) * 32767.f);
    for (int c = 0; c < channels; ++c) *d++ = s;
  }
  return out;
}

// The header takes 44 bytes and the samples follow it. 100 mono samples for 2 channels make 400
// bytes of samples and a 444-byte image.
std::vector<Uint8> WavImage(const std::vector<float>& mono, int rate, int channels) {
  std::vector<Uint8> pcm = ToS16(mono, channels);
  std::vector<Uint8> out(44 + pcm.size());
  // WAV header numbers are little-endian, so the bytes are written one by one, lowest first.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = Uint8(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    out[at] = Uint8(v);
    out[at + 1] = Uint8(v >> 8);
  };
  std::memcpy(&out[0], "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 36 + 400 = 436 for a 444-byte image.
  put32(4, uint32_t(36 + pcm.size()));
  std::memcpy(&out[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, uint16_t(channels));
  put32(24, uint32_t(rate));
  // Bytes per second: 44100 frames of 2 channels at 2 bytes each give 176400.
  put32(28, uint32_t(rate * channels * 2));
  put16(32, uint16_t(channels * 2));
  put16(34, 16);
  std::memcpy(&out[36], "data", 4);
  put32(40, uint32_t(pcm.size()));
  std::memcpy(&out[44], pcm.data(), pcm.size());
  return out;
}

// ---- device ----

// The sounds being synthesised: each is its own work, taken in order by the pool.
struct SdlAudioDevice::Synthesis {
  struct Job {
    std::string name;
    SoundDesc desc;
    std::vector<float> mono;
    bool made = false;
  };
  // Guards next, stop and each job's made flag while the pool runs. The jobs vector itself must
  // not grow or be reordered then, as work() keeps a reference into it while unlocked.
  std::mutex m;
  std::condition_variable cv;
  std::vector<Job> jobs;
  std::map<std::string, size_t> byName;
  size_t next = 0;
  bool stop = false;
  std::vector<std::thread> pool;
  int rate = 44100;

  // Each thread claims the next job under the lock, synthesises it unlocked so the others can go
  // on, then locks again to publish the result.
  void work() {
    std::unique_lock<std::mutex> lock(m);
    while (!stop && next < jobs.size()) {
      Job& j = jobs[next++];
      lock.unlock();
      std::vector<float> mono = SynthesiseSound(j.desc, rate);
      lock.lock();
      j.mono = std::move(mono);
      j.made = true;
      // Wakes every waiter, since each may be waiting for a different sound; the predicate in
      // sound() sorts out whose it was.
      cv.notify_all();
    }
  }
  // The flag is set under the lock, which is let go before joining: a thread needs it to store its
  // last result and see the flag.
  ~Synthesis() {
    {
      std::lock_guard<std::mutex> lock(m);
      stop = true;
    }
    for (auto& t : pool) t.join();
  }
};

SdlAudioDevice::SdlAudioDevice(Assets& assets) : assets_(assets) {}

// Counts the sounds that parsed, whether synthesised yet or not; 0 until the device has opened.
size_t SdlAudioDevice::soundCount() const { return synth_ ? synth_->jobs.size() : 0; }

SdlAudioDevice::~SdlAudioDevice() {
  synth_.reset();  // the pool stops after the sounds it is at
  if (!open_) return;
  // Playback stops before the chunks and music are freed. Their sample bytes live in each Sound's
  // data, which goes only when the map is destroyed after this body.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [n, s] : sounds_) {
    if (s->chunk) Mix_FreeChunk(s->chunk);
    if (s->mus) Mix_FreeMusic(s->mus);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::open() {
  if (open_) return true;
  const char* why = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
  } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (why) {
    std::fprintf(stderr, "audio: no sound device (%s); the game runs silent\n", why);
    return false;
  }
  int freq = 44100, ch = 2;
  Uint16 fmt = AUDIO_S16SYS;
  // What the mixer reports, not what was asked for, sets the rate, format and channel count the
  // sounds are made to.
  Mix_QuerySpec(&freq, &fmt, &ch);
  rate_ = freq;
  format_ = fmt;
  channels_ = ch;
  open_ = true;
  // Owner 0 means no voice, as voice numbers start at 1.
  channelOwner.assign(size_t(Mix_AllocateChannels(16)), 0);
  // Parsing here, synthesis on a pool (each sound is its own work, the music first:
  // the longest, and a scene's first frame starts its piece), each sound's mixer object on this thread when it is first asked for.
  synth_ = std::make_unique<Synthesis>();
  synth_->rate = rate_;
  for (const std::string& name : assets_.list("sounds", true)) {
    std::string err;
    const auto* doc = assets_.document("sounds/" + name + ".json", &err);
    Synthesis::Job j{name, {}, {}, false};
    std::vector<std::string> errors;
    // A missing or broken sound is reported and left out, so sound() later returns null for it and
    // play() returns -1.
    if (!doc) {
      std::fprintf(stderr, "error: %s\n", err.c_str());
      continue;
    }
    if (!ParseSound(*doc, j.desc, errors)) {
      std::fprintf(stderr, "error: sound %s: %s\n", name.c_str(), errors.empty() ? "broken" : errors.front().c_str());
      continue;
    }
    synth_->jobs.push_back(std::move(j));
  }
  std::stable_partition(synth_->jobs.begin(), synth_->jobs.end(), [](const Synthesis::Job& j) { return j.desc.music; });
  // Indexed only after the partition has moved the jobs: a, music, b becomes music, a, b, so a is
  // found at 1 and not 0.
  for (size_t i = 0; i < synth_->jobs.size(); ++i) synth_->byName[synth_->jobs[i].name] = i;
#ifdef __EMSCRIPTEN__
  const unsigned n = 0;  // a page without threads: each sound is made when first asked for
#else
  // 8 hardware threads give 2 workers and 32 give the limit of 4; a count of 0, meaning unknown,
  // still gives 1.
  const unsigned n = std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u);  // leaving the start-up its cores
#endif
  for (unsigned t = 0; t < n && t < synth_->jobs.size(); ++t) synth_->pool.emplace_back([s = synth_.get()] { s->work(); });
  return true;
}

// Returns the first channel that is not playing; a paused one counts as playing, so its voice
// keeps it. When all 16 are busy the count doubles to 32 and channel 16 is returned. The caller
// records the owner.
int SdlAudioDevice::freeChannel() {
  if (!open_) return -1;
  for (size_t c = 0; c < channelOwner.size(); ++c)
    if (!Mix_Playing(int(c))) return int(c);
  int n = int(channelOwner.size());
  Mix_AllocateChannels(n * 2);
  channelOwner.resize(size_t(n) * 2, 0);
  return n;
}

void SdlAudioDevice::suspend() {
  // A second call before wake() must not add to the list or lose it, so it returns while anything
  // is hushed.
  if (!open_ || !hushed_.empty() || musicHushed_) return;
  for (int c = 0; c < int(channelOwner.size()); ++c)
    if (Mix_Playing(c) && !Mix_Paused(c)) {
      Mix_Pause(c);
      hushed_.push_back(c);
    }
  if (Mix_PlayingMusic() && !Mix_PausedMusic()) {
    Mix_PauseMusic();
    musicHushed_ = true;
  }
}

void SdlAudioDevice::wake() {
  if (!open_) return;
  for (int c : hushed_) Mix_Resume(c);
  hushed_.clear();
  if (musicHushed_) Mix_ResumeMusic();
  musicHushed_ = false;
}

// The first request builds the mixer object and caches it; later ones return the cached one.
// Sounds are held by pointer, so a returned address stays good as the map grows.
const SdlAudioDevice::Sound* SdlAudioDevice::sound(const std::string& name) const {
  auto it = sounds_.find(name);
  if (it != sounds_.end()) return it->second.get();
  if (!synth_) return nullptr;
  auto at = synth_->byName.find(name);
  if (at == synth_->byName.end()) return nullptr;
  Synthesis::Job& j = synth_->jobs[at->second];
  {
    std::unique_lock<std::mutex> lock(synth_->m);
#ifdef __EMSCRIPTEN__
    if (!j.made) {
      j.mono = SynthesiseSound(j.desc, synth_->rate);
      j.made = true;
    }
#endif
    // Once made is true no worker touches this job again, so its samples can be read below without
    // the lock.
    synth_->cv.wait(lock, [&] { return j.made; });
  }
  // The mixer's objects are made on this thread.
  const SoundDesc& desc = j.desc;
  auto s = std::make_unique<Sound>();
  s->music = desc.music;
  s->length = float(desc.length);
  if (desc.music) {
    s->data = WavImage(j.mono, rate_, channels_);
    // The music is read from s->data as it plays, so those bytes must live as long as the music
    // object. The last argument frees only the SDL_RWops.
    s->mus = Mix_LoadMUS_RW(SDL_RWFromConstMem(s->data.data(), int(s->data.size())), 1);
    if (!s->mus) std::fprintf(stderr, "error: sound %s: %s\n", name.c_str(), Mix_GetError());
  } else if (format_ == AUDIO_S16SYS) {
    s->data = ToS16(j.mono, channels_);
    // The chunk points straight at s->data with no copy or conversion, which is why this path
    // needs the device's format to match.
    s->chunk = Mix_QuickLoad_RAW(s->data.data(), Uint32(s->data.size()));
  } else {
    // An unusual device format: the mixer converts a WAV image.
    s->data = WavImage(j.mono, rate_, channels_);
    s->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(s->data.data(), int(s->data.size())), 1);
  }
  j.mono = {};
  // A failed load is cached too, with its mixer object null: play() returns -1 for it and the load
  // is not tried again.
  return (sounds_[name] = std::move(s)).get();
}

// ---- mixer ----

SdlMixer::SdlMixer(SdlAudioDevice& dev) : dev_(dev) {}

SdlMixer::~SdlMixer() { stopAll(); }

// A voice is current while it still owns its channel or the music stream and that is playing,
// paused included. This keeps an old number from reaching a channel that has passed to another
// voice. `out` is written only on true.
bool SdlMixer::current(int voice, const Voice** out) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  const Voice& v = it->second;
  if (v.channel < 0) {
    if (dev_.musicOwner != voice || !Mix_PlayingMusic()) return false;
  } else if (size_t(v.channel) >= dev_.channelOwner.size() || dev_.channelOwner[size_t(v.channel)] != voice ||
             !Mix_Playing(v.channel)) {
    return false;
  }
  if (out) *out = &v;
  return true;
}

void SdlMixer::applyMusicVolume() {
  auto it = voices_.find(dev_.musicOwner);
  if (it == voices_.end()) return;  // the music belongs to no voice of this mixer
  float vol = it->second.volume;
  // The master volume scales chunks only; the music stream takes it here.
  Mix_VolumeMusic(int(std::clamp(vol * master_, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
}

// Returns the new voice's number, or -1 when the device is closed, the sound is unknown or it
// can't start.
int SdlMixer::play(const std::string& name, bool loop, float volume) {
  if (!dev_.isOpen()) return -1;
  const SdlAudioDevice::Sound* s = dev_.sound(name);
  if (!s) return -1;
  // Finished voices are forgotten here, so the table stays as small as what sounds.
  std::erase_if(voices_, [&](const auto& kv) { return !current(kv.first, nullptr); });
  int id = dev_.newVoiceId();
  Voice v;
  v.volume = std::clamp(volume, 0.f, 1.f);
  if (s->music) {
    if (!s->mus) return -1;
    voices_.erase(dev_.musicOwner);  // one music stream: the new piece replaces the old
    dev_.musicOwner = id;
    voices_[id] = v;
    // The volume lookup goes through musicOwner and voices_, so both are set first; the piece then
    // starts at its own volume. A failed start undoes both.
    applyMusicVolume();
    // Here 1 plays the piece once, while Mix_PlayChannel below counts repeats and needs 0 for
    // once.
    if (Mix_PlayMusic(s->mus, loop ? -1 : 1) != 0) {
      voices_.erase(id);
      dev_.musicOwner = -1;
      return -1;
    }
    return id;
  }
  if (!s->chunk) return -1;
  int ch = dev_.freeChannel();
  if (ch < 0) return -1;
  Mix_Volume(ch, int(v.volume * MIX_MAX_VOLUME + 0.5f));
  if (Mix_PlayChannel(ch, s->chunk, loop ? -1 : 0) < 0) return -1;
  Mix_Resume(ch);  // a channel left paused by an earlier voice would start frozen
  v.channel = ch;
  dev_.channelOwner[size_t(ch)] = id;
  voices_[id] = v;
  return id;
}

void SdlMixer::pause(int voice) {
  const Voice* v;
  if (!current(voice, &v)) return;
  if (v->channel < 0) Mix_PauseMusic();
  else Mix_Pause(v->channel);
  voices_[voice].paused = true;
}

void SdlMixer::resume(int voice) {
  const Voice* v;
  if (!current(voice, &v)) return;
  if (v->channel < 0) Mix_ResumeMusic();
  else Mix_Resume(v->channel);
  voices_[voice].paused = false;
}

// Only a current voice halts anything, so stopping a finished one can't silence whatever took its
// channel. The number is forgotten either way.
void SdlMixer::stop(int voice) {
  const Voice* v;
  if (current(voice, &v)) {
    if (v->channel < 0) Mix_HaltMusic();
    else Mix_HaltChannel(v->channel);
  }
  if (voice == dev_.musicOwner && voices_.count(voice)) dev_.musicOwner = -1;
  voices_.erase(voice);
}

bool SdlMixer::isPlaying(int voice) const { return current(voice, nullptr); }

bool SdlMixer::isPaused(int voice) const {
  const Voice* v;
  return current(voice, &v) && v->paused;
}

// The volume is kept even when the voice isn't sounding; SDL_mixer hears of it only if the voice
// is current.
void SdlMixer::setVolume(int voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.volume = std::clamp(volume, 0.f, 1.f);
  if (!current(voice, nullptr)) return;
  if (it->second.channel < 0) applyMusicVolume();
  else Mix_Volume(it->second.channel, int(it->second.volume * MIX_MAX_VOLUME + 0.5f));
}

// Remembered without a device as well. Mix_MasterVolume covers the chunks, and the music has to be
// recomputed separately.
void SdlMixer::setMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.f, 1.f);
  if (!dev_.isOpen()) return;
  Mix_MasterVolume(int(master_ * MIX_MAX_VOLUME + 0.5f));
  applyMusicVolume();
}

void SdlMixer::stopAll() {
  // The numbers are copied first because stop() erases from voices_, which would break a loop over
  // it.
  std::vector<int> mine;
  for (auto& [id, v] : voices_) mine.push_back(id);
  for (int id : mine) stop(id);
}

int SdlMixer::channelOf(int voice) const {
  const Voice* v;
  return current(voice, &v) ? v->channel : -1;
}

}  // namespace nh
