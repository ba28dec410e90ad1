/*
 * Parses JSON sound descriptions and turns them into mono sample buffers. ParseSound fills a
 * SoundDesc and accepts it only once the cost from SynthesisSeconds fits the limit. That estimate
 * and SynthesiseSound both walk the notes through ForEachNote, so the work that is bounded is the
 * work that is done. SynthesiseSound has RenderNote add each note into one shared buffer, and only
 * when all are in does Finish apply the overall volume and tame peaks.
 */
#include "engine/render/sound_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/json_read.h"
#include "engine/data/assets.h"
#include "engine/render/doc_reader.h"

namespace nh {

namespace {

constexpr float kTwoPi = 6.28318530718f;

void ParseVoice(DocReader& r, Voice& v, bool drumsAllowed) {
  std::string w = r.choice("wave", "square", {"sine", "square", "triangle", "saw", "noise", "kick", "snare", "hat"});
  // choice() above falls back to "square", so a missing wave has to be reported separately or it
  // would pass as a square.
  if (!r.has("wave")) r.error("wave", "missing (sine, square, triangle, saw, noise, kick, snare or hat)");
  static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
                                                        {"saw", Wave::Saw}, {"noise", Wave::Noise}, {"kick", Wave::Kick},
                                                        {"snare", Wave::Snare}, {"hat", Wave::Hat}};
  for (auto& [n, k] : kWaves)
    if (w == n) v.wave = k;
  if (const auto* f = r.raw("freq")) {
    std::string why;
    // The element types are checked before any conversion, so a wrong shape and an out-of-range
    // number get different messages. A single number is copied to freqEnd below, which makes a
    // steady pitch.
    bool shape = f->is_number() || (f->is_array() && f->size() == 2 && (*f)[0].is_number() && (*f)[1].is_number());
    if (!shape) r.error("freq", "expected Hz or [start Hz, end Hz]");
    else if (f->is_number() ? !JsonToFloat(*f, 1.f, 22000.f, v.freqStart, why)
                            : !JsonToFloat((*f)[0], 1.f, 22000.f, v.freqStart, why) || !JsonToFloat((*f)[1], 1.f, 22000.f, v.freqEnd, why))
      r.error("freq", "must be within 1..22000 Hz: " + why);
    else if (f->is_number()) v.freqEnd = v.freqStart;
  }
  v.expSlide = r.choice("slide", "exp", {"exp", "linear"}) == "exp";
  v.duty = r.number("duty", 0.5f, 0.05f, 0.95f);
  if (const auto* e = r.raw("envelope")) {
    float n[4] = {0, 0, 0, 0};
    bool good = e->is_array() && e->size() == 4;
    std::string why;
    // Stops at the first bad entry, so why describes that one. Index 2 is the sustain level and is
    // capped at 1; the other three are times.
    for (size_t i = 0; good && i < 4; ++i) good = JsonToFloat((*e)[i], 0.f, i == 2 ? 1.f : kMaxEnvelopeSeconds, n[i], why);
    if (!e->is_array() || e->size() != 4) r.error("envelope", "expected [attack s, decay s, sustain 0..1, release s]");
    else if (!good) r.error("envelope", "[attack 0..30 s, decay 0..30 s, sustain 0..1, release 0..30 s]: " + why);
    else v.env = {n[0], n[1], n[2], n[3]};
  }
  v.noise = r.number("noise", 0.f, 0.f, 1.f);
  Vec2 vib = r.vec2("vibrato", {0, 0}, 0.f, 50.f);
  v.vibratoDepth = vib.x;
  v.vibratoRate = vib.y;
  v.volume = r.number("volume", 1.f, 0.f, 1.f);
  v.lowpass = r.number("lowpass", 0.f, 0.f, 22000.f);
  (void)drumsAllowed;
}

struct Rng {
  // Xorshift state. It must not be zero: zero stays zero and next() would return -1 for good.
  uint32_t s;
  float next() {  // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The low 24 bits fit a float exactly; 0 gives -1 and the largest value gives about 1.
    return float(s & 0xffffff) / float(0x7fffff) - 1.f;
  }
};

// Renders one note of a voice into out (mono), starting at sample `at`, wrapping
// round the buffer end when wrap is set (loops) or cutting there otherwise.
void RenderNote(const Voice& v, float f0, float f1, float hold, float release, int rate, std::vector<float>& out, long at,
                bool wrap, uint32_t seed) {
  const long n = long(out.size());
  if (n == 0) return;
  const float dur = hold + release;
  const long count = long(std::lround(dur * rate));
  const Envelope& e = v.env;
  // The multiplication spreads consecutive seeds far apart, so neighbouring notes do not start on
  // similar noise. The same seed gives the same samples on each run.
  Rng rng{seed * 2654435761u + 1u};
  float phase = 0, held = 0, lp = 0, prevNoise = 0;
  float shPhase = 0, sh = rng.next();
  // Coefficient of a one-pole low-pass. 1000 Hz at a rate of 44100 gives 1 - exp(-0.1425), about
  // 0.133, so each sample moves the output 13% of the way to the input. With no cutoff it is 1 and
  // the input passes unchanged.
  const float lpK = v.lowpass > 0 ? 1.f - std::exp(-kTwoPi * v.lowpass / float(rate)) : 1.f;
  // Negative means the release has not begun; the first sample past hold replaces it with the
  // level reached.
  float relLevel = -1;
  // An exponential slide multiplies the frequency by the same step every sample.
  double slide = f0;
  // With f0 880, f1 220 and 4 samples the step is 0.25^(1/4), about 0.707, which passes 440 after
  // two samples. Double precision keeps the rounding of thousands of multiplications inaudible.
  const double slideStep = count > 0 && f0 > 0 ? std::pow(double(f1) / f0, 1.0 / double(count)) : 1.0;
  for (long i = 0; i < count; ++i) {
    long idx = at + i;
    if (idx >= n) {
      if (!wrap) break;
      // A modulo rather than one subtraction, since a release may be longer than the whole loop.
      idx %= n;
    }
    float t = float(i) / float(rate);
    // Envelope: attack, decay to sustain while held, then release from wherever it was.
    float env;
    if (t < hold) {
      // With attack 0 this branch is never taken and the note starts at full level in the decay.
      // Halfway through a decay to sustain 0.6 the level is 1 - 0.4 * 0.5 = 0.8.
      if (t < e.attack) env = e.attack > 0 ? t / e.attack : 1.f;
      else if (t < e.attack + e.decay) env = 1.f - (1.f - e.sustain) * ((t - e.attack) / std::max(e.decay, 1e-6f));
      else env = e.sustain;
      // Remembered so that a note let go during its attack or decay fades from its present level
      // instead of jumping to the sustain level, which would click.
      held = env;
    } else {
      if (relLevel < 0) relLevel = held;
      env = release > 0 ? relLevel * std::max(0.f, 1.f - (t - hold) / release) : 0.f;
    }
    float u = dur > 0 ? t / dur : 0.f;
    float f = v.expSlide ? float(slide) : f0 + (f1 - f0) * u;
    // Stepped before vibrato is applied and kept apart from f, so the wobble never builds up in
    // the slide.
    slide *= slideStep;
    // The depth is in semitones, so 12 swings the pitch between half and double the frequency.
    if (v.vibratoDepth > 0) f *= std::pow(2.f, v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12.f);
    float s = 0;
    // phase runs from 0 up to 1 over one cycle, and each shape maps it to -1..1. The triangle
    // starts at 1, reaches -1 at phase 0.5 and climbs back.
    switch (v.wave) {
      case Wave::Sine: s = std::sin(kTwoPi * phase); break;
      case Wave::Square: s = phase < v.duty ? 1.f : -1.f; break;
      case Wave::Triangle: s = 4.f * std::fabs(phase - 0.5f) - 1.f; break;
      case Wave::Saw: s = 2.f * phase - 1.f; break;
      case Wave::Noise:
        // Sample and hold at the frequency: low values rumble, high ones hiss.
        shPhase += f / float(rate);
        // At 4410 Hz and a rate of 44100 a new random value is drawn about every tenth sample.
        if (shPhase >= 1.f) { shPhase -= std::floor(shPhase); sh = rng.next(); }
        s = sh;
        break;
      case Wave::Kick: {
        // The pitch drops from f0 towards f1 by a fixed decay: from 150 to 45 Hz it is near 84 Hz
        // after 36 ms. This replaces f, so slide and vibrato have no effect on a kick.
        float kf = f1 + (f0 - f1) * std::exp(-t * 28.f);
        f = kf;
        s = std::sin(kTwoPi * phase);
        break;
      }
      case Wave::Snare: s = 0.75f * rng.next() + 0.35f * std::sin(kTwoPi * phase); break;
      case Wave::Hat: {
        float w = rng.next();
        // The difference of successive random values drops the low frequencies and leaves a thin
        // hiss. It spans -2..2, hence the half.
        s = (w - prevNoise) * 0.5f;
        prevNoise = w;
        break;
      }
    }
    if (v.noise > 0) s = s * (1.f - v.noise) + rng.next() * v.noise;
    lp += (s - lp) * lpK;
    // Added, not assigned: overlapping notes, other voices and wrapped tails all share this
    // buffer.
    out[size_t(idx)] += lp * env * v.volume;
    // Phase is accumulated from the current frequency. Working it out from t times f would make
    // the wave jump whenever the pitch changes.
    phase += f / float(rate);
    phase -= std::floor(phase);
  }
}

void Finish(std::vector<float>& out, float volume) {
  float peak = 0;
  // The peak must be known before the first sample is changed, because one loud sample decides
  // that the whole buffer is shaped. tanh then bends every sample alike, 2.0 to about 0.96 and 0.5
  // to about 0.46, and the result stays within -1..1.
  for (float s : out) peak = std::max(peak, std::fabs(s * volume));
  for (auto& s : out) {
    float x = s * volume;
    s = peak > 1.f ? std::tanh(x) : x;  // only loud mixes are shaped
  }
}

// Waves whose tracks get a default frequency in ParseSound when the file gives none; plain noise
// counts as one.
bool IsDrum(Wave w) { return w == Wave::Kick || w == Wave::Snare || w == Wave::Hat || w == Wave::Noise; }

}  // namespace

float NoteFrequency(const std::string& name) {
  if (name.size() < 2 || name.size() > 4) return 0;
  // Indexed by letter from A, while octaves start at C, so A is 9 and B is 11.
  static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  char l = char(std::toupper(static_cast<unsigned char>(name[0])));
  if (l < 'A' || l > 'G') return 0;
  int semi = kSemis[l - 'A'];
  size_t i = 1;
  if (name[i] == '#') { ++semi; ++i; }
  else if (name[i] == 'b') { --semi; ++i; }
  // Exactly one digit must remain. This also stops "A#", where i already equals the size, before
  // name[i] is used.
  if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
  int octave = name[i] - '0';
  // A4 gives 5 * 12 + 9 = 69, the 440 Hz reference below. Cb4 has semi -1 and gives 59, the same
  // pitch as B3.
  int midi = (octave + 1) * 12 + semi;
  return 440.f * std::pow(2.f, float(midi - 69) / 12.f);
}

bool ParseSound(const nlohmann::json& doc, SoundDesc& out, std::vector<std::string>& errors) {
  // The caller's list may already hold messages, so success is judged by whether it grew, which
  // also takes in errors from the voice and track readers.
  size_t before = errors.size();
  DocReader r(doc, "", errors);
  if (!r.isObject()) return false;
  std::string type = r.choice("type", "effect", {"effect", "music"});
  out.music = type == "music";
  out.volume = r.number("volume", 1.f, 0.f, 1.f);
  out.voices.clear();
  out.tracks.clear();
  if (!out.music) {
    if (!r.has("length")) r.error("length", "missing (seconds)");
    out.length = r.number("length", 0.1f, 0.01f, 30.f);
    // A float would blur the value and could shift the rounded sample count. Guarded by ok()
    // because indexing a const document by a missing key is undefined.
    if (r.ok()) out.length = doc["length"].get<double>();  // exactly as written
    if (const auto* vs = r.raw("voices")) {
      if (!vs->is_array() || vs->empty()) r.error("voices", "expected a non-empty list of voices");
      else
        for (size_t i = 0; i < vs->size(); ++i) {
          DocReader vr((*vs)[i], "voices[" + std::to_string(i) + "]", errors);
          if (!vr.isObject()) continue;
          Voice v;
          ParseVoice(vr, v, true);
          v.delay = vr.number("delay", 0.f, 0.f, 30.f);
          if (v.delay >= out.length) vr.error("delay", "starts after the sound has ended");
          vr.finish();
          out.voices.push_back(v);
        }
    } else {
      Voice v;
      ParseVoice(r, v, true);
      out.voices.push_back(v);
    }
  } else {
    out.bpm = r.number("bpm", 120.f, 30.f, 300.f);
    out.bars = r.integer("bars", 1, 1, 64);
    if (!r.has("bpm")) r.error("bpm", "missing");
    if (!r.has("bars")) r.error("bars", "missing");
    const int total = out.bars * 16;
    // Four bars at 120 bpm are 64 steps of 0.125 s, so 8 s.
    out.length = double(total) * 60.0 / double(out.bpm) / 4.0;
    const auto* ts = r.raw("tracks");
    if (!ts || !ts->is_array() || ts->empty()) r.error("tracks", "expected a non-empty list of tracks");
    else
      for (size_t i = 0; i < ts->size(); ++i) {
        std::string where = "tracks[" + std::to_string(i) + "]";
        DocReader tr((*ts)[i], where, errors);
        if (!tr.isObject()) continue;
        Track t;
        ParseVoice(tr, t.voice, true);
        t.gate = tr.number("gate", 0.9f, 0.05f, 1.f);
        std::string notes = tr.string("notes", "");
        if (!tr.has("notes")) tr.error("notes", "missing (one token per step)");
        std::istringstream in(notes);
        std::string tok;
        while (in >> tok) t.steps.push_back(tok);
        // Goes through every token even after a bad one, so a single load reports all mistakes in
        // the pattern.
        for (size_t k = 0; k < t.steps.size(); ++k) {
          const std::string& s = t.steps[k];
          if (s == "." || s == "x") continue;
          if (s == "-") {
            if (k == 0) tr.error("notes", "the pattern starts with a hold (\"-\") of no note");
            continue;
          }
          if (NoteFrequency(s) <= 0) tr.error("notes", "step " + std::to_string(k + 1) + ": \"" + s + "\" is not a note, \"-\", \".\" or \"x\"");
        }
        if (t.steps.empty() && tr.has("notes")) tr.error("notes", "no steps");
        else if (!t.steps.empty() && total % int(t.steps.size()) != 0)
          tr.error("notes", std::to_string(t.steps.size()) + " steps do not divide the piece's " + std::to_string(total) +
                                " (" + std::to_string(out.bars) + " bars of 16)");
        // Only tracks get these defaults, and they must come before the track is stored: an "x"
        // step plays freqStart. A kick falls from 150 to 45 Hz, the others stay at 4000.
        if (IsDrum(t.voice.wave) && !tr.has("freq")) t.voice.freqStart = t.voice.freqEnd = t.voice.wave == Wave::Kick ? 150.f : 4000.f;
        if (t.voice.wave == Wave::Kick && !tr.has("freq")) t.voice.freqEnd = 45.f;
        tr.finish();
        out.tracks.push_back(std::move(t));
      }
  }
  r.finish();
  if (r.ok() && errors.size() == before) {
    // Every note is worked out sample by sample at load: a bound on the work keeps
    // start-up short whatever the numbers say.
    const double work = SynthesisSeconds(out);
    // Written as a negated <= so that a NaN is refused too.
    if (!(work <= kMaxSynthesisSeconds))
      r.error("", "takes " + NumberText(work) + " s of voices to synthesise, at most " + NumberText(kMaxSynthesisSeconds) +
                      " are allowed (shorter notes, releases or fewer voices)");
  }
  return r.ok() && errors.size() == before;
}

namespace {
// Every note SynthesiseSound renders: onNote(voice, f0, f1, hold, release, first sample).
template <class F>
void ForEachNote(const SoundDesc& s, int rate, F&& onNote) {
  if (!s.music) {
    for (auto& v : s.voices) {
      float dur = std::max(0.f, float(s.length) - v.delay);
      // An effect's release lies inside its length: 0.25 s with a release of 0.08 holds for 0.17.
      // A release longer than the voice is cut to fit.
      float rel = std::min(v.env.release, dur);
      onNote(v, v.freqStart, v.freqEnd, dur - rel, rel, long(std::lround(v.delay * rate)));
    }
    return;
  }
  const double step = 60.0 / s.bpm / 4.0;
  const int total = s.bars * 16;
  for (auto& t : s.tracks) {
    const int n = int(t.steps.size());
    if (n == 0) continue;
    for (int k = 0; k < total; ++k) {
      const std::string& tok = t.steps[size_t(k % n)];
      // A "-" starts nothing, because the note before it has already counted it in len.
      if (tok == "." || tok == "-") continue;
      // Counts the note and the holds after it: "A2 - ." gives 2. The search wraps round the
      // pattern and stops at its full length.
      int len = 1;
      while (len < n && t.steps[size_t((k + len) % n)] == "-") ++len;
      float f = tok == "x" ? t.voice.freqStart : NoteFrequency(tok);
      // The voice's slide is kept as a ratio, so a voice going from 440 to 220 takes a note at 220
      // down to 110.
      float ratio = t.voice.freqStart > 0 ? t.voice.freqEnd / t.voice.freqStart : 1.f;
      // A two-step note at 120 bpm with gate 0.9 holds for 0.225 s. Its release follows after that
      // and may overlap the next note.
      float hold = float(len * step * t.gate);
      // The start is rounded from k each time rather than summed step by step, so rounding errors
      // do not drift over a long piece.
      onNote(t.voice, f, f * ratio, hold, t.voice.env.release, long(std::lround(k * step * rate)));
    }
  }
}
}  // namespace

double SynthesisSeconds(const SoundDesc& s) {
  double sum = s.length;  // the mix itself is passed over once more
  // The rate only affects the start sample, which is ignored here, so its value does not change
  // the sum.
  ForEachNote(s, 44100, [&](const Voice&, float, float, float hold, float release, long) { sum += double(hold) + double(release); });
  return sum;
}

std::vector<float> SynthesiseSound(const SoundDesc& s, int rate) {
  std::vector<float> out(size_t(std::lround(double(s.length) * rate)), 0.f);
  uint32_t seed = 1;
  ForEachNote(s, rate, [&](const Voice& v, float f0, float f1, float hold, float release, long at) {
    // Each note takes the next seed, so repeated drum hits differ from one another yet the sound
    // is identical on every load. Only music wraps.
    RenderNote(v, f0, f1, hold, release, rate, out, at, s.music, seed++);
  });
  Finish(out, s.volume);
  return out;
}

// Initialised at start-up for its side effect, which ties the "sounds" asset kind to ParseSound.
const bool kSoundChecker = Assets::RegisterParser<SoundDesc>("sounds", ParseSound);

}  // namespace nh
