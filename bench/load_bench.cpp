// What start-up costs for the heaviest sound and texture the parsers allow: both
// are generated at load, so their bounds are bounds on the wait.
//   BM_SynthesiseAtTheBound/WAVE    one sound of about 300 s of voices at 48 kHz
//   BM_GenerateTextureAtTheBound/*  one texture of about 1.5e8 pixel steps
//   BM_RasteriseAtTheBound/*        one sprite at the largest raster size, of about 3.5e8 pixel steps
#include <benchmark/benchmark.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/sound_synth.h"
#include "engine/render/vector_sprite.h"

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

MaterialDesc Texture(const std::string& layers) {
  auto doc = nlohmann::json::parse(R"({"texture": {"size": [4096, 4096], "layers": [)" + layers + "]}}");
  MaterialDesc m;
  std::vector<std::string> errors;
  if (!ParseMaterial(doc, m, errors)) return {};
  return m;
}

void BM_GenerateTextureAtTheBound(benchmark::State& state, const char* layers) {
  const MaterialDesc m = Texture(layers);
  if (m.layers.empty()) { state.SkipWithError("the material does not parse"); return; }
  for (auto _ : state) benchmark::DoNotOptimize(GenerateTexture(m));
  state.counters["pixelSteps"] = TextureWork(m);
}
BENCHMARK_CAPTURE(BM_GenerateTextureAtTheBound, nebula,
                  R"({"type": "nebula", "colors": ["#000000", "#ffffff"], "scale": 64, "octaves": 8, "warp": 4})")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateTextureAtTheBound, stars,
                  R"({"type": "stars", "count": 4000, "size": [4, 4], "flares": 0.5, "colors": ["#ffffff"]})")
    ->Unit(benchmark::kMillisecond);

std::string Corners(size_t n) {
  std::string poly;
  for (size_t i = 0; i < n; ++i) {
    const double a = double(i) * 6.283185307 / double(n);
    poly += (i ? ", " : "") + std::to_string(0.5 * std::cos(a)) + ", " + std::to_string(0.5 * std::sin(a));
  }
  return R"({"poly": [)" + poly + R"(], "fill": "#ffffff", "line": "#ff0000", "width": 0.1, "glow": 1})";
}

std::string Ellipses(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += std::string(i ? ", " : "") + R"({"ellipse": [0, 0, 0.5, 0.4], "fill": "#ffffff", "line": "#ffffff", "glow": 1})";
  return s;
}

// The most of them the parser takes in one glowing sprite.
VectorSprite Largest(std::string (*shapes)(size_t)) {
  VectorSprite s;
  for (size_t n = 1024; n > 0; n -= 2) {
    std::vector<std::string> errors;
    if (ParseVectorSprite(nlohmann::json::parse(R"({"size": [1, 1], "glow": 0.33, "shapes": [)" + shapes(n) + "]}"), s, errors)) break;
  }
  return s;
}

void BM_RasteriseAtTheBound(benchmark::State& state, std::string (*shapes)(size_t)) {
  const VectorSprite s = Largest(shapes);
  for (auto _ : state) benchmark::DoNotOptimize(RasteriseSprite(s, kMaxSpriteRaster, kMaxSpriteRaster));
  state.counters["pixelSteps"] = RasterWork(s);
  state.counters["shapes"] = double(s.shapes.size());
  state.counters["corners"] = double(s.shapes.empty() ? 0 : s.shapes[0].points.size());
}
BENCHMARK_CAPTURE(BM_RasteriseAtTheBound, corners, [](size_t n) { return Corners(n); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RasteriseAtTheBound, shapes, [](size_t n) { return Ellipses(n); })->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
