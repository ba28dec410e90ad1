// The physics phase on a crowd where everything moves and turns every frame:
// circles and polygons of radius 0.3..0.8 canvas units, each its own body, under a
// 0.1-scaled root like the stage canvas. 2,000 of them fill 180 x 100 canvas
// units; the area grows with the count so the density stays the same.
//
// Beside it, the same crowd with one shape far off, and piles: trigger circles
// all on one spot, every one overlapping every other. On a layer that ignores
// itself (as the game's default layer does) none of them meet; when they all
// meet there are n(n-1)/2 true contacts, and the phase holds PhysicsSystem::kMaxPairs.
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

  Crowd(int count, BroadPhase broad, float farOut = 0) {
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
    // One more shape that far off stretches the grid over both.
    if (farOut > 0) {
      Entity* e = world.create("far", canvas);
      e->add<Collider>()->shape = "circle";
      e->setLocalPosition({farOut, 0, 0});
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

// Trigger circles of radius 0.5 canvas units drifting inside a 0.4 square: every
// pair of them overlaps, all the time.
struct Pile {
  struct Mover {
    Entity* e;
    float vx, vy;
  };
  World world;
  PhysicsSystem& physics = world.system<PhysicsSystem>();
  std::vector<Mover> movers;
  static constexpr float kHalf = 0.2f;

  Pile(int count, bool meet) {
    world.errorSink = [](const std::string&) {};
    if (!meet) {
      LayerMatrix m;
      m.setCollides(0, 0, false);
      physics.setLayers(m);
    }
    Entity* canvas = world.create("Canvas");
    canvas->setTag("Canvas");
    canvas->setLocalScale({0.1f, 0.1f, 1});
    std::mt19937 rng(2024);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    for (int i = 0; i < count; ++i) {
      Entity* e = world.create(fmt::format("p{}", i), canvas);
      e->add<Body>();
      auto* c = e->add<Collider>();
      c->shape = "circle";
      c->radius = 0.5f;
      c->trigger = true;
      e->add<ContactCounter>();
      e->setLocalPosition({uni(-kHalf, kHalf), uni(-kHalf, kHalf), 0});
      movers.push_back({e, uni(-1, 1), uni(-1, 1)});
    }
    physics.physicsPhase(world);
  }

  void move() {
    for (Mover& m : movers) {
      Vec3 p = m.e->localPosition();
      p.x += m.vx * kDt;
      p.y += m.vy * kDt;
      if (std::fabs(p.x) > kHalf) m.vx = -m.vx;
      if (std::fabs(p.y) > kHalf) m.vy = -m.vy;
      m.e->setLocalPosition(p);
    }
  }
};

template <class Scene, class... Args>
void Run(benchmark::State& state, Args... args) {
  Scene crowd(int(state.range(0)), args...);
  long long begun = 0, overlaps = 0, tested = 0, boxes = 0;
  ContactCounter::delivered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    crowd.move();
    state.ResumeTiming();
    crowd.physics.physicsPhase(crowd.world);
    begun += crowd.physics.begunLastPhase();
    overlaps += crowd.physics.overlapCount();
    tested += crowd.physics.exactTestsLastPhase();
    boxes += crowd.physics.boxTestsLastPhase();
  }
  const double n = double(state.iterations());
  state.counters["begun"] = begun / n;
  state.counters["overlaps"] = overlaps / n;
  state.counters["exactTests"] = tested / n;
  state.counters["boxTests"] = boxes / n;
  state.counters["hooks"] = ContactCounter::delivered / n;
}

}  // namespace
}  // namespace nh

// The grid the system uses, Box2D's dynamic tree, and every pair, on the same crowd.
static void BM_Contacts(benchmark::State& state) { nh::Run<nh::Crowd>(state, nh::BroadPhase::Grid); }
static void BM_ContactsTree(benchmark::State& state) { nh::Run<nh::Crowd>(state, nh::BroadPhase::Tree); }
static void BM_ContactsNaive(benchmark::State& state) { nh::Run<nh::Crowd>(state, nh::BroadPhase::AllPairs); }
// The crowd with one more shape a million canvas units away.
static void BM_ContactsFarOne(benchmark::State& state) { nh::Run<nh::Crowd>(state, nh::BroadPhase::Grid, 1e6f); }
// The piles: on a layer that ignores itself, and all meeting each other.
static void BM_PileApart(benchmark::State& state) { nh::Run<nh::Pile>(state, false); }
static void BM_PileMeeting(benchmark::State& state) { nh::Run<nh::Pile>(state, true); }

BENCHMARK(BM_Contacts)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactsTree)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactsNaive)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactsFarOne)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PileApart)->Arg(2000)->Arg(8000)->Arg(99990)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PileMeeting)->Arg(2000)->Arg(8000)->Arg(99990)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
