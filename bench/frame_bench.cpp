// The frame loop and the finders at scale. Figures that matter:
//   BM_UpdatePhase/10000   time per behaviour for a whole frame (target: 20 ns or less)
//   BM_FindWithTag/N       a unique tag: the cost must not grow with N
//   BM_Find*/N             by name, unique and shared by every entity
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace nh {

class BenchTick : public Behaviour {
 public:
  int ticks = 0;
  static void describe(Describe<BenchTick>&) {}
  void onUpdate() override { ++ticks; }
};
NH_BEHAVIOUR(BenchTick);

namespace {

// n entities, a tenth of them roots with the rest spread below as children, so the
// hierarchy has some depth; every one carries one behaviour.
struct Populated {
  World w;
  std::vector<Entity*> all;
  explicit Populated(int n, const std::string& name = "E") {
    w.setFixedStep(true);
    all.reserve(n);
    Entity* root = nullptr;
    for (int i = 0; i < n; ++i) {
      Entity* e = w.create(name, i % 10 == 0 ? nullptr : root);
      if (i % 10 == 0) root = e;
      e->add<BenchTick>();
      all.push_back(e);
    }
    w.step(1.0f / 60.0f);  // every behaviour started
  }
};

void BM_UpdatePhase(benchmark::State& state) {
  const int n = int(state.range(0));
  Populated p(n);
  for (auto _ : state) p.w.step(1.0f / 60.0f);
  state.counters["per_behaviour"] =
      benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(p.all.back()->get<BenchTick>()->ticks);
}
BENCHMARK(BM_UpdatePhase)->Arg(1000)->Arg(10000);

void BM_FindWithTag(benchmark::State& state) {
  Populated p(int(state.range(0)));
  p.all[p.all.size() / 2]->setTag("Unique");
  for (auto _ : state) benchmark::DoNotOptimize(p.w.findWithTag("Unique"));
}
BENCHMARK(BM_FindWithTag)->Arg(1000)->Arg(10000);

void BM_Find(benchmark::State& state) {
  Populated p(int(state.range(0)));
  p.all[p.all.size() / 2]->setName("Target");
  for (auto _ : state) benchmark::DoNotOptimize(p.w.find("Target"));
}
BENCHMARK(BM_Find)->Arg(1000)->Arg(10000);

// Every entity has the name; the first in hierarchy order wins.
void BM_FindSharedName(benchmark::State& state) {
  Populated p(int(state.range(0)), "Enemy");
  for (auto _ : state) benchmark::DoNotOptimize(p.w.find("Enemy"));
}
BENCHMARK(BM_FindSharedName)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A tag on one entity in ten, listed in hierarchy order.
void BM_FindAllWithTag(benchmark::State& state) {
  Populated p(int(state.range(0)));
  for (size_t i = 0; i < p.all.size(); i += 10) p.all[i]->setTag("Enemy");
  for (auto _ : state) benchmark::DoNotOptimize(p.w.findAllWithTag("Enemy"));
}
BENCHMARK(BM_FindAllWithTag)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nh

BENCHMARK_MAIN();
