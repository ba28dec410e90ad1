// The physics phase on a crowd where everything moves and turns every frame:
// circles and polygons of radius 0.3..0.8 canvas units, each its own body, under a
// 0.1-scaled root like the stage canvas. 2,000 of them fill 180 x 100 canvas
// units; the area grows with the count so the density stays the same.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fmt/format.h>
#include <random>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace nh {

// The trivial hook new contacts are delivered to.
class ContactCounter : public Behaviour {
 public:
  static void describe(Describe<ContactCounter>&) {}
  static inline long long delivered = 0;
  void onTrigger(Collider&) override { ++delivered; }
  void onSolidContact(const Contact&) override { ++delivered; }
};
NH_BEHAVIOUR(ContactCounter);

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kMaxSpeed = 120;  // canvas units per second
constexpr float kMaxSpin = 180;   // degrees per second

struct Crowd {
  struct Mover {
    Entity* e;
    float vx, vy, spin;
  };
  World world;
  PhysicsSystem& physics = world.system<PhysicsSystem>();
  std::vector<Mover> movers;
  float halfW, halfH;

  Crowd(int count, BroadPhase broad) {
    physics.setBroadPhase(broad);
    const float grow = std::sqrt(count / 2000.0f);
    halfW = 90 * grow;
    halfH = 50 * grow;
    Entity* canvas = world.create("Canvas");
    canvas->setTag("Canvas");
    canvas->setLocalScale({0.1f, 0.1f, 1});
    std::mt19937 rng(2024);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    for (int i = 0; i < count; ++i) {
      Entity* e = world.create(fmt::format("c{}", i), canvas);
      e->add<Body>();
      auto* c = e->add<Collider>();
      const float r = uni(0.3f, 0.8f);
      if (i % 2 == 0) {
        c->shape = "circle";
        c->radius = r;
      } else {
        c->shape = "polygon";
        const int corners = 3 + i / 2 % 6;
        const float phase = uni(0, 2 * kPi);
        for (int k = 0; k < corners; ++k) {
          const float a = phase + 2 * kPi * k / corners;
          c->points.push_back({r * std::cos(a), r * std::sin(a), 0});
        }
      }
      e->add<ContactCounter>();
      e->setLocalPosition({uni(-halfW, halfW), uni(-halfH, halfH), 0});
      e->setLocalRotation(uni(0, 360));
      const float speed = uni(0, kMaxSpeed), dir = uni(0, 2 * kPi);
      movers.push_back({e, speed * std::cos(dir), speed * std::sin(dir), uni(-kMaxSpin, kMaxSpin)});
    }
    // Settle the first contacts so each timed phase sees only the new ones.
    physics.physicsPhase(world);
  }

  void move() {
    for (Mover& m : movers) {
      Vec3 p = m.e->localPosition();
      p.x += m.vx * kDt;
      p.y += m.vy * kDt;
      if (std::fabs(p.x) > halfW) m.vx = -m.vx;
      if (std::fabs(p.y) > halfH) m.vy = -m.vy;
      m.e->setLocalPosition(p);
      m.e->setLocalRotation(m.e->localRotation() + m.spin * kDt);
    }
  }
};

void Run(benchmark::State& state, BroadPhase broad) {
  Crowd crowd(int(state.range(0)), broad);
  long long begun = 0, overlaps = 0, tested = 0;
  ContactCounter::delivered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    crowd.move();
    state.ResumeTiming();
    crowd.physics.physicsPhase(crowd.world);
    begun += crowd.physics.begunLastPhase();
    overlaps += crowd.physics.overlapCount();
    tested += crowd.physics.exactTestsLastPhase();
  }
  const double n = double(state.iterations());
  state.counters["begun"] = begun / n;
  state.counters["overlaps"] = overlaps / n;
  state.counters["exactTests"] = tested / n;
  state.counters["hooks"] = ContactCounter::delivered / n;
}

}  // namespace
}  // namespace nh

// The grid the system uses, Box2D's dynamic tree, and every pair, on the same crowd.
static void BM_Contacts(benchmark::State& state) { nh::Run(state, nh::BroadPhase::Grid); }
static void BM_ContactsTree(benchmark::State& state) { nh::Run(state, nh::BroadPhase::Tree); }
static void BM_ContactsNaive(benchmark::State& state) { nh::Run(state, nh::BroadPhase::AllPairs); }

BENCHMARK(BM_Contacts)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactsTree)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactsNaive)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
