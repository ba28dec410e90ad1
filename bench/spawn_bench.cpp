// Spawning from templates: what one Instantiate costs, from the cached template file
// to the creation hooks, for a small, a middling and the largest shipped template.
//   BM_Spawn/shots/player_shot   fired many times a second
//   BM_Spawn/enemies/boss        the largest tree
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"

namespace {

using namespace nh;

void BM_Spawn(benchmark::State& state, const char* path) {
  Registry::instance().restoreStatics();
  Assets assets{{NH_DEFAULT_ASSETS}};
  World w;
  assets.attach(w);
  w.setFixedStep(true);
  w.errorSink = [](const std::string&) {};
  const TemplateRef t{path};
  Entity* holder = w.create("Holder");
  if (!w.instantiate(t, holder)) { state.SkipWithError("the template does not build"); return; }
  constexpr int kBatch = 64;  // spawned, then cleared away untimed
  std::vector<Entity*> made;
  made.reserve(kBatch);
  for (auto _ : state) {
    made.push_back(w.instantiate(t, {float(made.size()), 0, 0}, 0, holder));
    if (made.size() == kBatch) {
      state.PauseTiming();
      for (Entity* e : made) w.destroy(e);
      made.clear();
      w.step(0);
      state.ResumeTiming();
    }
  }
}
BENCHMARK_CAPTURE(BM_Spawn, shots/player_shot, "shots/player_shot")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Spawn, enemies/tank, "enemies/tank")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Spawn, enemies/boss, "enemies/boss")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
