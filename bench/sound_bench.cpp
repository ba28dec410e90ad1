// Sound synthesis at load, at the bound the parser allows: what the slowest
// allowed sound costs to synthesise (the start-up of a game with such a sound).
//   BM_SynthesiseAtTheBound/WAVE   one sound of about 300 s of voices at 48 kHz
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/sound_synth.h"

namespace {

using namespace nh;

// 64 bars at 120 bpm, a note on every step: 128 s of music, 1024 notes of 0.16 s.
SoundDesc AtTheBound(const std::string& wave) {
  std::string notes;
  for (int i = 0; i < 16; ++i) notes += "A4 ";
  auto doc = nlohmann::json::parse(R"({"type": "music", "bpm": 120, "bars": 64, "tracks": [{"wave": ")" + wave +
                                   R"(", "notes": ")" + notes + R"(", "envelope": [0.01, 0.02, 0.5, 0.05], "vibrato": [0.5, 6], "lowpass": 3000, "noise": 0.1}]})");
  SoundDesc d;
  std::vector<std::string> errors;
  if (!ParseSound(doc, d, errors)) return {};
  return d;
}

void BM_SynthesiseAtTheBound(benchmark::State& state, const char* wave) {
  const SoundDesc d = AtTheBound(wave);
  if (d.tracks.empty()) { state.SkipWithError("the sound does not parse"); return; }
  for (auto _ : state) benchmark::DoNotOptimize(SynthesiseSound(d, 48000));
  state.counters["voiceSeconds"] = SynthesisSeconds(d);
}
BENCHMARK_CAPTURE(BM_SynthesiseAtTheBound, sine, "sine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseAtTheBound, kick, "kick")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseAtTheBound, noise, "noise")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
