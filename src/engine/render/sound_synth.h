#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace nh {

// Sounds are synthesised at load from small parameter files (assets/sounds/NAME.json).
//
// An effect declares its length and one or more voices:
//   {"type": "effect", "length": 0.25, "volume": 0.8,
//    "voices": [{"wave": "square", "freq": [880, 220], "slide": "exp", "duty": 0.3,
//                "envelope": [attack, decay, sustain, release], "noise": 0.1,
//                "vibrato": [semitones, hz], "volume": 1, "delay": 0}]}
// (a single voice may stand at the top level instead of "voices").
//
// Music is a looping pattern, 16 steps to a bar, one token per step: a note ("A3",
// "C#4", "Eb5"), "-" to hold the previous note, "." for silence, "x" for a hit of a
// drum voice:
//   {"type": "music", "bpm": 124, "bars": 4, "volume": 0.5,
//    "tracks": [{"wave": "square", "notes": "A2 - . A2 ...", "envelope": [...], "volume": 0.3}]}
// A track's pattern may be shorter than the piece as long as it divides it (it repeats).
struct Envelope {
  float attack = 0.005f, decay = 0.05f, sustain = 0.6f, release = 0.08f;  // seconds, level, seconds
};

enum class Wave { Sine, Square, Triangle, Saw, Noise, Kick, Snare, Hat };

struct Voice {
  Wave wave = Wave::Square;
  float freqStart = 440, freqEnd = 440;
  bool expSlide = true;
  float duty = 0.5f;
  Envelope env;
  float noise = 0;           // share of white noise mixed in
  float vibratoDepth = 0;    // semitones
  float vibratoRate = 0;     // Hz
  float volume = 1;
  float delay = 0;           // seconds from the start of the sound
  float lowpass = 0;         // Hz, 0: none
};

struct Track {
  Voice voice;
  std::vector<std::string> steps;
  float gate = 0.9f;         // share of a step (or a held run of steps) the note sounds before release
};

struct SoundDesc {
  bool music = false;
  double length = 0;         // seconds; for music, derived from bpm and bars
  float volume = 1;
  std::vector<Voice> voices;
  float bpm = 120;
  int bars = 1;
  std::vector<Track> tracks;
};

// Bounds that keep synthesis at start-up short: each envelope time, and the sum over
// every note of the seconds it sounds (plus the length of the mix).
constexpr float kMaxEnvelopeSeconds = 30.f;
constexpr double kMaxSynthesisSeconds = 300.0;

bool ParseSound(const nlohmann::json& doc, SoundDesc& out, std::vector<std::string>& errors);

// Seconds of voices that synthesising the sound works out, sample by sample.
double SynthesisSeconds(const SoundDesc& s);

// Mono samples in -1..1 at the given rate: exactly round(length * rate) of them. Music
// wraps its release tails round to the start so the loop has no seam.
std::vector<float> SynthesiseSound(const SoundDesc& s, int sampleRate);

// Note name ("A4", "C#3", "Eb5") to Hz; 0 when it is not a note.
float NoteFrequency(const std::string& name);

}  // namespace nh
