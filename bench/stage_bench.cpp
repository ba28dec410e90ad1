// A frame of Stage1 at its busiest moment, headless: the whole frame loop with
// contacts, behaviours, spawning and clean-up, without rendering.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "game/player/PlayerShooting.h"
#include "game/player/PlayerSpawner.h"

namespace {

using namespace nh;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWindow = 120;  // frames timed per rebuild, centred on the busiest frame

struct StageRun {
  Assets assets{{NH_DEFAULT_ASSETS}};
  std::unique_ptr<World> w;
  int frame = 0;

  void start() {
    Registry::instance().restoreStatics();
    w.reset();
    w = std::make_unique<World>();
    assets.attach(*w);
    w->setFixedStep(true);
    w->loadSceneNow("Stage1");
    w->find("Spawner")->get<game::PlayerSpawner>()->invulnPeriod = 1e6f;
    frame = 0;
  }
  void step() {
    if (++frame == 2) w->find("VarHandler")->get<game::PlayerShooting>()->FireDown();
    w->step(kDt);
  }
};

// The frame with the most entities alive, found once.
int BusiestFrame() {
  static int busiest = -1;
  if (busiest >= 0) return busiest;
  StageRun r;
  r.start();
  size_t most = 0;
  for (int f = 1; f <= 150 * 60; ++f) {
    r.step();
    if (r.w->entityCount() > most) { most = r.w->entityCount(); busiest = f; }
  }
  return busiest;
}

void BM_Stage1Frame(benchmark::State& state) {
  const int busiest = BusiestFrame();
  const int from = std::max(1, busiest - kWindow / 2);
  StageRun r;
  size_t entities = 0;
  auto rewind = [&] {
    r.start();
    while (r.frame < from) r.step();
  };
  rewind();
  int timed = 0;
  for (auto _ : state) {
    if (timed == kWindow) {
      state.PauseTiming();
      rewind();
      timed = 0;
      state.ResumeTiming();
    }
    r.step();
    entities += r.w->entityCount();
    ++timed;
  }
  state.counters["busiestFrame"] = busiest;
  state.counters["entities"] = benchmark::Counter(double(entities), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Stage1Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
