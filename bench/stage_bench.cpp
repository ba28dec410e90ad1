// Each stage's slowest two seconds, headless: the whole frame loop with contacts,
// behaviours, spawning and clean-up, without rendering. The window is found by timing a
// whole flight of the stage frame by frame (the dormant layout makes entity counts a
// poor guide to where the work is); each iteration then rebuilds the stage, flies to
// the window untimed and times its 120 frames. "Time" is the mean time of one frame.
//   NH_BENCH_FLIGHTS=N    timed flights that find the window (5)
//   NH_BENCH_PROFILE=DIR  writes DIR/<stage>.tsv: frame, milliseconds, entities of the first
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/input/input_system.h"
#include "game/enemies/BossMove.h"
#include "game/enemies/DamageHandler.h"
#include "game/flow/SceneChanger.h"
#include "game/player/PlayerShooting.h"
#include "game/player/PlayerSpawner.h"
#include "game/state/Variables.h"

namespace {

using namespace nh;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWindow = 120;        // frames timed per rebuild
constexpr uint32_t kSeed = 12345;   // the world's own random, the same every flight
constexpr int kLimit = 400 * 60;    // no stage runs this long
constexpr int kAfterBoss = 5 * 60;  // the boss's blast and the last bullets

struct StageCase {
  const char* scene;
  const char* before;  // played first, so the stage meets the run's entities as in a run
};

Entity* FindBoss(World& w) {
  for (game::DamageHandler* d : w.findAllOfType<game::DamageHandler>(true))
    if (d->isBOSS) return &d->entity();
  return nullptr;
}

// The stage as the whole-stage tests fly it: a shielded ship that fires all the time,
// weaves up and down in the waves and holds the boss's height once its pattern is on.
// The steering follows the frame number and the world's positions only.
struct StageFlight {
  Assets assets{{NH_DEFAULT_ASSETS}};
  std::unique_ptr<World> w;
  EntityRef boss;
  int frame = 0, patternAt = -1, downAt = -1;

  bool start(const StageCase& c) {
    Registry::instance().restoreStatics();
    w.reset();
    w = std::make_unique<World>();
    assets.attach(*w);
    w->setFixedStep(true);
    w->seed(kSeed);
    if (c.before) {
      if (!w->loadSceneNow(c.before)) return false;
      for (int f = 0; f < 120; ++f) w->step(kDt);
      game::Variables::Lives = 4;  // as a granted continue leaves it
    }
    if (!w->loadSceneNow(c.scene)) return false;
    for (game::PlayerSpawner* s : w->findAllOfType<game::PlayerSpawner>(true)) s->invulnPeriod = 1e6f;
    // The stage stays after its boss: the fly-out and the results are not the stage's frames.
    if (Entity* end = w->find("StageEnd"))
      if (auto* sc = end->get<game::SceneChanger>()) sc->setEnabled(false);
    Entity* b = FindBoss(*w);
    boss = b ? b->ref() : EntityRef{};
    frame = 0, patternAt = -1, downAt = -1;
    return true;
  }

  void step() {
    ++frame;
    // Fire, and fire again once the stage's Continue has let go of held input (0.3 s in).
    // Without a run state (a stage that expects the run's) the ship simply does not fire.
    if (frame == 2 || frame == 20)
      if (Entity* v = w->find("VarHandler"))
        if (auto* s = v->get<game::PlayerShooting>()) s->FireDown();
    Entity* b = boss.get();
    if (Entity* ship = w->findWithTag("Player")) {
      float v = std::sin(float(frame) * kDt * 2 * 3.14159f / 5.0f);
      float h = std::clamp((-5.5f - ship->position().x) * 2, -1.f, 1.f);
      if (b && patternAt >= 0) v = std::clamp((b->position().y - ship->position().y) * 3, -1.f, 1.f);
      w->system<InputSystem>().setHeldAxes({h, v});
    }
    w->step(kDt);
    if (b && patternAt < 0)
      for (Entity* e = b; e; e = e->parent())
        if (auto* bm = e->get<game::BossMove>(); bm && bm->enabled()) patternAt = frame;
    if (!boss.get() && downAt < 0) downAt = frame;
  }

  bool over() const { return frame >= kLimit || (downAt >= 0 && frame >= downAt + kAfterBoss); }
};

struct Window {
  int start = -1;   // first frame of the window, 1-based
  int spread = 0;   // how far apart the single flights put it, in frames
  double slack = 0; // and how much less time their windows take, over the fastest frames
  int frames = 0;   // the flight's length
  int bossIn = -1, bossDown = -1;  // frames at which the boss's pattern came on and it died
  bool deterministic = true;
  std::string error;
};

// The 120 consecutive frames with the largest total time. The stage's first frame is
// left out: it starts every behaviour of the layout at once, which is loading, not flying.
constexpr size_t kFirst = 1;
int Slowest(const std::vector<double>& t) {
  if (t.size() < kFirst + kWindow) return int(kFirst) + 1;
  double sum = 0, best = -1;
  int at = int(kFirst) + 1;
  for (size_t i = kFirst; i < t.size(); ++i) {
    sum += t[i];
    if (i >= kFirst + kWindow) sum -= t[i - kWindow];
    if (i + 1 >= kFirst + kWindow && sum > best) best = sum, at = int(i + 2 - kWindow);
  }
  return at;
}

// Several timed flights; each frame's time is its fastest over them (a flight's stray
// interruption does not make a window), and each flight's own window says how stable it is.
Window FindWindow(const StageCase& c) {
  static std::map<std::string, Window> found;
  if (auto it = found.find(c.scene); it != found.end()) return it->second;
  const int flights = std::max(1, std::atoi(std::getenv("NH_BENCH_FLIGHTS") ? std::getenv("NH_BENCH_FLIGHTS") : "5"));
  Window win;
  std::vector<double> fastest;
  std::vector<size_t> counts;
  std::vector<int> own;
  StageFlight r;
  for (int p = 0; p < flights && win.error.empty(); ++p) {
    if (!r.start(c)) {
      win.error = std::string("cannot load ") + c.scene;
      break;
    }
    std::vector<double> t;
    std::vector<size_t> n;
    while (!r.over()) {
      auto t0 = Clock::now();
      r.step();
      t.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
      n.push_back(r.w->entityCount());
    }
    if (const char* dir = std::getenv("NH_BENCH_PROFILE"); dir && p == 0)
      if (FILE* out = std::fopen((std::string(dir) + "/" + c.scene + ".tsv").c_str(), "w")) {
        for (size_t i = 0; i < t.size(); ++i) std::fprintf(out, "%zu\t%.6f\t%zu\n", i + 1, t[i] * 1e3, n[i]);
        std::fclose(out);
      }
    if (p == 0) fastest = t, counts = n, win.bossIn = r.patternAt, win.bossDown = r.downAt;
    else if (n != counts) win.deterministic = false;
    for (size_t i = 0; i < std::min(t.size(), fastest.size()); ++i) fastest[i] = std::min(fastest[i], t[i]);
    own.push_back(Slowest(t));
  }
  win.start = Slowest(fastest);
  auto sum = [&](int from) {
    double s = 0;
    for (int i = from - 1; i < std::min<int>(from - 1 + kWindow, int(fastest.size())); ++i) s += fastest[i];
    return s;
  };
  for (int s : own) {
    win.spread = std::max(win.spread, std::abs(s - win.start));
    win.slack = std::max(win.slack, 1 - sum(s) / sum(win.start));
  }
  win.frames = int(fastest.size());
  if (!win.deterministic) std::fprintf(stderr, "%s: the flights differ, the window is not the same frames\n", c.scene);
  return found[c.scene] = win;
}

void BM_Stage(benchmark::State& state, StageCase c) {
  const Window win = FindWindow(c);
  if (!win.error.empty()) {
    state.SkipWithError(win.error.c_str());
    return;
  }
  StageFlight r;
  double entities = 0, worst = 0;
  for (auto _ : state) {
    r.start(c);
    while (r.frame < win.start - 1) r.step();
    double total = 0;
    for (int f = 0; f < kWindow; ++f) {
      auto t0 = Clock::now();
      r.step();
      const double t = std::chrono::duration<double>(Clock::now() - t0).count();
      total += t, worst = std::max(worst, t);
      entities += double(r.w->entityCount());
    }
    state.SetIterationTime(total / kWindow);
  }
  state.counters["windowStart"] = win.start;
  state.counters["windowSpread"] = win.spread;
  state.counters["windowSlack_pct"] = win.slack * 100;
  state.counters["flightFrames"] = win.frames;
  // -1: the flight never got there
  state.counters["bossIn_s"] = win.bossIn < 0 ? -1 : win.bossIn / 60.0;
  state.counters["bossDown_s"] = win.bossDown < 0 ? -1 : win.bossDown / 60.0;
  state.counters["entities"] = entities / double(kWindow * std::max<int64_t>(1, state.iterations()));
  state.counters["worstFrame_ms"] = worst * 1e3;
  if (!win.deterministic) state.SetLabel("flights differ");
}

#define NH_STAGE(name, ...)                                  \
  BENCHMARK_CAPTURE(BM_Stage, name, StageCase{#name, __VA_ARGS__}) \
      ->UseManualTime()                                      \
      ->Unit(benchmark::kMillisecond)                        \
      ->Iterations(6)

NH_STAGE(Stage1, nullptr);
NH_STAGE(Stage2, nullptr);
NH_STAGE(Stage3, nullptr);
NH_STAGE(Stage4, nullptr);
NH_STAGE(Stage5, nullptr);
NH_STAGE(Stage6, nullptr);
NH_STAGE(Stage7, nullptr);
NH_STAGE(Stage8, nullptr);
NH_STAGE(Stage9, nullptr);
NH_STAGE(Stage1cont, "Stage1");

}  // namespace

BENCHMARK_MAIN();
