// Building and submitting one frame through the SDL renderer on the offscreen video
// driver: N tinted vector sprites of four kinds, interleaved, of random rotation and
// size (so of several raster sizes each), plus 50 text labels on an overlay canvas.
// Crowds of thousands are bullets and sparks: 0.15 to 0.36 world units across (11 to
// 26 pixels at 720 lines); the Large cases use 0.25 to 0.6 units. The textures are made before timing starts, as they are in
// play once a scene has shown its first frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <fmt/format.h>
#include <memory>
#include <random>
#include <string>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui.h"
#include "platform/sdl/render_backend.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/video.h"

namespace nh {
namespace {

struct Rig {
  Assets assets{{NH_DEFAULT_ASSETS}};
  World world;
  std::unique_ptr<SdlVideo> video;
  std::unique_ptr<RenderBackend> backend;
  std::unique_ptr<OffscreenTarget> target;
  DrawList list;
  Letterbox view = FitLetterbox(1280, 720);

  Rig(int sprites, int labels, bool grouped, float minSize = 0.15f, float maxSize = 0.36f) {
    PreferOffscreenVideo();
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    std::string err;
    video = SdlVideo::Create("bench", 1280, 720, SDL_WINDOW_HIDDEN, false, &err);
    if (!video) return;
    assets.attach(world);
    backend = std::make_unique<RenderBackend>(video->renderer, assets, GameFontPath());
    target = std::make_unique<OffscreenTarget>(video->renderer, 1280, 720);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> U(0, 1);
    const char* kinds[] = {"orb", "drone", "asteroid", "spark"};
    for (int i = 0; i < sprites; ++i) {
      Entity* e = world.create(fmt::format("S{}", i));
      e->setLocalPosition({(U(rng) - 0.5f) * 17.f, (U(rng) - 0.5f) * 9.5f, 0});
      e->setLocalRotation(U(rng) * 360);
      float s = minSize + U(rng) * (maxSize - minSize);
      e->setLocalScale({s, s, 1});
      auto* r = e->add<SpriteRenderer>();
      r->sprite.name = kinds[grouped ? i * 4 / sprites : i % 4];
      r->color = {0.5f + 0.5f * U(rng), 0.5f + 0.5f * U(rng), 0.5f + 0.5f * U(rng), 0.6f + 0.4f * U(rng)};
    }
    Entity* hud = world.create("HUD");
    hud->add<Canvas>();
    for (int i = 0; i < labels; ++i) {
      Entity* l = world.create(fmt::format("L{}", i), hud);
      l->rect().size = {40, 6};
      l->setAnchoredPosition({(U(rng) - 0.5f) * 160, (U(rng) - 0.5f) * 90});
      auto* t = l->add<Text>();
      t->text = "Label " + std::to_string(i * 37 % 1000);
      t->fontSize = 3 + float(i % 4);
      t->color = {1, 0.9f, 0.5f, 1};
    }
    for (int i = 0; i < 3; ++i) frame();  // every texture made
  }
  ~Rig() {
    target.reset();
    backend.reset();
    video.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void frame() {
    BuildDrawList(world, list);
    SDL_SetRenderTarget(video->renderer, target->texture());
    backend->draw(list, view);
    SDL_RenderFlush(video->renderer);
  }
  // Waits until the rasteriser has finished every frame handed to it.
  void finish() {
    Uint32 px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(video->renderer, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
  }
};

void Report(benchmark::State& state, Rig& rig) {
  state.counters["items"] = double(rig.list.items.size());
  state.counters["batches"] = double(rig.backend->stats().batches);
}

// Building and submitting a frame, the rasteriser idle when it starts (as a GPU is
// between frames): the draw list, the vertices, SDL's command queue and the GL
// driver's share of the work on this thread. The software rasteriser's pixel work
// afterwards is left out; BM_RenderSpritesAndFinish includes it.
void TimeFrames(benchmark::State& state, Rig& rig) {
  if (!rig.backend) {
    state.SkipWithError("no renderer");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    rig.finish();
    state.ResumeTiming();
    rig.frame();
  }
  Report(state, rig);
}

void BM_RenderSprites(benchmark::State& state) {
  Rig rig(int(state.range(0)), 50, false);
  TimeFrames(state, rig);
}
BENCHMARK(BM_RenderSprites)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// Bigger sprites: more of the software rasteriser's setup work lands on this thread.
void BM_RenderSpritesLarge(benchmark::State& state) {
  Rig rig(int(state.range(0)), 50, false, 0.25f, 0.6f);
  TimeFrames(state, rig);
}
BENCHMARK(BM_RenderSpritesLarge)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same with the sprites spawned in runs of one kind, as waves of bullets are.
void BM_RenderSpritesGrouped(benchmark::State& state) {
  Rig rig(int(state.range(0)), 50, true);
  TimeFrames(state, rig);
}
BENCHMARK(BM_RenderSpritesGrouped)->Arg(2000)->Unit(benchmark::kMillisecond);

// Only the draw list.
void BM_BuildDrawList(benchmark::State& state) {
  Rig rig(int(state.range(0)), 50, false);
  for (auto _ : state) {
    BuildDrawList(rig.world, rig.list);
    benchmark::DoNotOptimize(rig.list.items.data());
  }
  state.counters["items"] = double(rig.list.items.size());
}
BENCHMARK(BM_BuildDrawList)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Building, submitting and waiting for the pixels: what a frame costs end to end
// when the software rasteriser does the GPU's work, for comparison.
void BM_RenderSpritesAndFinish(benchmark::State& state) {
  Rig rig(int(state.range(0)), 50, false);
  if (!rig.backend) {
    state.SkipWithError("no renderer");
    return;
  }
  for (auto _ : state) {
    rig.frame();
    rig.finish();
  }
  Report(state, rig);
}
BENCHMARK(BM_RenderSpritesAndFinish)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
