// What an input script costs a frame as it grows: every frame asks it for that frame's
// events and dumps, so the cost must follow the frame's own actions, not the script's size.
//   BM_ScriptFrames/N   3,000 frames filled from a script of N actions spread over them
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "session/input_record.h"
#include "session/input_script.h"

namespace {

using namespace nh;

constexpr int kFrames = 3000;

void BM_ScriptFrames(benchmark::State& state) {
  const int count = int(state.range(0));
  nlohmann::json actions = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    const int frame = 1 + i % kFrames;
    if (i % 3 == 0) actions.push_back({{"frame", frame}, {"axes", {0.5, -0.5}}});
    else if (i % 3 == 1) actions.push_back({{"frame", frame}, {"key", "Space"}});
    else actions.push_back({{"frame", frame}, {"scene", "Stage1"}, {"press", "Fire"}});
  }
  InputScript script;
  std::vector<std::string> errors;
  if (!script.parse({{"actions", actions}}, "bench.json", errors)) {
    state.SkipWithError(errors.empty() ? "the script does not parse" : errors.front().c_str());
    return;
  }
  size_t events = 0;
  for (auto _ : state) {
    for (int f = 1; f <= kFrames; ++f) {
      InputRecord record;
      script.fill(f, record);
      events += record.events.size() + script.dumpsAt(f).size();
    }
  }
  benchmark::DoNotOptimize(events);
  state.counters["actions"] = count;
}
BENCHMARK(BM_ScriptFrames)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
