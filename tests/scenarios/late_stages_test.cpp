// The late stages and the continued first stage, played whole: a shielded ship that fires all
// the time, weaves through the waves and holds the boss's height once it is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/input/input_system.h"
#include "game/enemies/BossMove.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/ObjectDisabler.h"
#include "game/enemies/UpDown.h"
#include "game/player/PlayerShooting.h"
#include "game/flow/SceneChanger.h"
#include "game/player/PlayerSpawner.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

constexpr float kDt = 1.0f / 60.0f;
const char* const kRunRoots[] = {"VarHandler", "ControlCam", "ClickSFX"};

size_t CountNamed(World& w, const std::string& name) {
  size_t n = 0;
  w.forEach([&](Entity& e) { n += e.name() == name ? 1 : 0; });
  return n;
}

size_t CanvasChildrenNamed(World& w, const std::string& prefix) {
  size_t n = 0;
  if (Entity* canvas = w.findWithTag("Canvas"))
    for (Entity* c : canvas->children()) n += c->name().rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// The boss: the one DamageHandler with isBOSS, wherever the stage nests it.
Entity* FindBoss(World& w) {
  for (DamageHandler* d : w.findAllOfType<DamageHandler>(true))
    if (d->isBOSS) return &d->entity();
  return nullptr;
}

struct StageCase {
  const char* scene;
  const char* before;  // a scene played first, whose run entities the stage then meets
  int waves;           // at least this many wave containers
  int seconds;         // the run goes on at most this long
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.scene; }

class WholeStage : public ::testing::TestWithParam<StageCase> {
 protected:
  void SetUp() override { Registry::instance().restoreStatics(); }
  void TearDown() override { Registry::instance().restoreStatics(); }
};

TEST_P(WholeStage, ShieldedShipClearsItAndDownsTheBoss) {
  const StageCase& c = GetParam();
  Assets assets({NH_DEFAULT_ASSETS});
  World w;
  assets.attach(w);
  w.setFixedStep(true);
  if (c.before) {
    ASSERT_TRUE(w.loadSceneNow(c.before)) << ::testing::PrintToString(w.takeErrors());
    for (int f = 0; f < 120; ++f) w.step(kDt);
    Variables::Lives = 4;  // as a granted continue leaves it
  }
  ASSERT_TRUE(w.loadSceneNow(c.scene)) << ::testing::PrintToString(w.takeErrors());
  for (const char* name : kRunRoots) EXPECT_EQ(CountNamed(w, name), 1u) << name << " once in " << c.scene;
  auto spawners = w.findAllOfType<PlayerSpawner>(true);
  ASSERT_EQ(spawners.size(), 1u);
  spawners[0]->invulnPeriod = 1e6f;  // the ship rams through and nothing hurts it
  // The stage stays after its boss (its fly-out and results are the run's own tests).
  Entity* end = w.find("StageEnd");
  ASSERT_NE(end, nullptr);
  end->get<SceneChanger>()->setEnabled(false);

  std::vector<Ref<ObjectDisabler>> sleepers;
  for (auto* d : w.findAllOfType<ObjectDisabler>(true)) sleepers.push_back(d);
  std::vector<bool> woke(sleepers.size(), false);
  EXPECT_GE(CanvasChildrenNamed(w, "Wave"), size_t(c.waves));
  Entity* boss = FindBoss(w);
  ASSERT_NE(boss, nullptr);
  EntityRef bossRef = boss->ref();
  const int bossHealth = boss->get<DamageHandler>()->health;

  auto& input = w.system<InputSystem>();
  size_t peak = 0;
  int patternAt = -1, downAt = -1;
  const int frames = c.seconds * 60;
  int f = 1;
  for (; f <= frames; ++f) {
    // Fire, and fire again once the stage's Continue has let go of held input (0.3 s in).
    if (f == 2 || f == 20) w.find("VarHandler")->get<PlayerShooting>()->FireDown();
    Entity* ship = w.findWithTag("Player");
    Entity* b = bossRef.get();
    if (ship) {
      // Weave through the waves; hold the boss's height once it is in, a little behind it.
      float v = std::sin(f * kDt * 2 * 3.14159f / 5.0f);
      float h = std::clamp((-5.5f - ship->position().x) * 2, -1.f, 1.f);
      if (b && patternAt >= 0) v = std::clamp((b->position().y - ship->position().y) * 3, -1.f, 1.f);
      input.setHeldAxes({h, v});
    }
    w.step(kDt);
    peak = std::max(peak, w.entityCount());
    for (size_t i = 0; i < sleepers.size(); ++i)
      if (auto* d = sleepers[i].get(); d && d->Enabled) woke[i] = true;
    if (b && patternAt < 0) {
      for (Entity* e = b; e; e = e->parent())
        if (auto* bm = e->get<BossMove>(); bm && bm->enabled()) patternAt = f;
    }
    if (!bossRef.get() && downAt < 0) downAt = f;
    if (downAt >= 0 && f > downAt + 20 * 60) break;  // what was still flying has left
  }
  EXPECT_TRUE(w.takeErrors().empty());
  size_t asleep = 0;
  for (size_t i = 0; i < sleepers.size(); ++i) asleep += (!woke[i] && sleepers[i]) ? 1 : 0;
  EXPECT_EQ(asleep, 0u) << "every enemy still in the stage has woken";
  EXPECT_GE(patternAt, 0) << "the boss arrived and switched its charge pattern on";
  ASSERT_GE(downAt, 0) << "the boss (" << bossHealth << " hit points) is down within " << c.seconds << " s";
  EXPECT_GT(downAt, patternAt);
  // Two and a half minutes and more; the late bosses' fights, in phases, are long even for this
  // ship that never loses the boss's height, and over inside three and a half minutes.
  EXPECT_GE(downAt, 150 * 60) << "the stage lasts two and a half minutes";
  EXPECT_LE(downAt, 210 * 60) << "the boss is down inside three and a half minutes";
  EXPECT_EQ(Variables::Lives, 3) << "the shielded ship was never lost";
  EXPECT_GE(ObjectiveHelper::Objectivescore, 1) << "marked targets were shot down";

  size_t transient = 0;
  w.forEach([&](Entity& e) {
    const std::string& n = e.name();
    transient += (n == "PlayerShot" || n == "EnemyBullet" || n == "AimedBullet" || n == "FlareBullet" || n == "Spark" ||
                  n == "Explosion")
                     ? 1
                     : 0;
  });
  EXPECT_LT(transient, 40u);
  EXPECT_EQ(CanvasChildrenNamed(w, "Wave"), 0u) << "every wave container has gone";
  EXPECT_EQ(CanvasChildrenNamed(w, "BossWave"), 0u) << "the boss's container went with it";
  EXPECT_LT(peak, 1000u);
  for (const char* name : kRunRoots) EXPECT_EQ(CountNamed(w, name), 1u) << name;
  std::printf("%s: boss in at %.1f s, down at %.1f s; peak %zu entities; score %d; objective %d\n", c.scene,
              patternAt * kDt, downAt * kDt, peak, Variables::Score, ObjectiveHelper::Objectivescore);
}

INSTANTIATE_TEST_SUITE_P(Stages, WholeStage,
                         ::testing::Values(StageCase{"Stage6", nullptr, 15, 320}, StageCase{"Stage7", nullptr, 15, 330},
                                           StageCase{"Stage8", nullptr, 15, 340}, StageCase{"Stage9", nullptr, 15, 360},
                                           StageCase{"Stage1", nullptr, 15, 300}, StageCase{"Stage1cont", "Stage1", 15, 300}),
                         [](const auto& i) { return std::string(i.param.scene); });

// A continue from the first stage loads Stage1cont while the run's entities live on: each is
// there once, the HUD still counts, and the stage holds everything else Stage1 does.
TEST(Stage1cont, MeetsTheRunsEntitiesOnce) {
  Registry::instance().restoreStatics();
  Assets assets({NH_DEFAULT_ASSETS});
  World w;
  assets.attach(w);
  w.setFixedStep(true);
  ASSERT_TRUE(w.loadSceneNow("Stage1"));
  for (int f = 0; f < 60; ++f) w.step(kDt);
  std::map<std::string, Entity*> carried;
  for (const char* name : kRunRoots) carried[name] = w.find(name);
  ASSERT_TRUE(w.loadSceneNow("Stage1cont")) << ::testing::PrintToString(w.takeErrors());
  for (int f = 0; f < 60; ++f) w.step(kDt);
  for (const char* name : kRunRoots) {
    EXPECT_EQ(CountNamed(w, name), 1u) << name;
    EXPECT_EQ(w.find(name), carried[name]) << name << " is the one the run carried";
  }
  EXPECT_EQ(w.findAllWithTag("click").size(), 1u);
  EXPECT_EQ(w.findAllWithTag("controlcam").size(), 1u);
  EXPECT_NE(w.findWithTag("Player"), nullptr) << "the stage spawned its ship";
  Registry::instance().restoreStatics();
}

TEST(Stage1cont, HoldsWhatStage1Holds) {
  Assets assets({NH_DEFAULT_ASSETS});
  World w;
  assets.attach(w);
  auto names = [&](const std::string& scene, World& in) {
    std::vector<std::string> errors;
    std::vector<std::string> out;
    for (Entity* r : assets.buildSceneRoots(in, scene, errors)) {
      size_t n = 0;
      std::function<void(Entity&)> count = [&](Entity& e) {
        ++n;
        for (Entity* c : e.children()) count(*c);
      };
      count(*r);
      out.push_back(r->name() + "/" + std::to_string(n));
    }
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    return out;
  };
  // Started on its own it is the whole first stage, its own run entities included; within a run
  // those give way to the run's (MeetsTheRunsEntitiesOnce).
  const std::vector<std::string> first = names("Stage1", w);
  World fresh;  // with none of the first's roots left over
  assets.attach(fresh);
  EXPECT_EQ(names("Stage1cont", fresh), first) << "Stage1cont is out of date: python3 scripts/stages/build.py";
}

// The objective targets of the late stages stay clear of the controls in the bottom corners
// (below canvas y -14) and of the HUD along the top (above 40), wherever they bob.
TEST(LateStages, ObjectiveTargetsStayClearOfTheControls) {
  Assets assets({NH_DEFAULT_ASSETS});
  World w;
  assets.attach(w);
  for (const char* scene : {"Stage6", "Stage7", "Stage8", "Stage9"}) {
    std::vector<std::string> errors;
    auto roots = assets.buildSceneRoots(w, scene, errors);
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    int marked = 0;
    std::function<void(Entity&)> walk = [&](Entity& e) {
      if (auto* d = e.get<DamageHandler>(); d && d->isObjective) {
        ++marked;
        std::vector<float> heights = {e.localPosition().y};  // canvas units
        if (auto* bob = e.get<UpDown>()) heights = {bob->maxMovementu * 10, bob->maxMovementd * 10};
        for (float y : heights)
          EXPECT_TRUE(y >= -14 && y <= 40) << scene << " " << e.path() << " reaches canvas y " << y;
      }
      for (Entity* c : e.children()) walk(*c);
    };
    for (Entity* r : roots) walk(*r);
    EXPECT_GE(marked, 8) << scene;
  }
}

}  // namespace
}  // namespace nh::game
