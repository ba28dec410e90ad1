#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/ui/ui_system.h"
#include "game/enemies/BossMove.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/DamageHandler2.h"
#include "game/enemies/ObjectDisabler.h"
#include "game/game_test_support.h"
#include "game/player/PlayerShooting.h"
#include "game/player/PlayerSpawner.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

struct StageCase {
  const char* scene;
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.scene; }

class StageRun : public ::testing::TestWithParam<StageCase> {};

// The shipped assets alone, on the fixed step, every static reset before and after.
struct ShippedStage : testing::GameWorld {
  ShippedStage() : GameWorld({NH_DEFAULT_ASSETS}) {}
};

size_t WaveContainers(World& w) {
  size_t n = 0;
  if (Entity* canvas = w.findWithTag("Canvas"))
    for (Entity* c : canvas->children()) n += c->name().rfind("Wave", 0) == 0 ? 1 : 0;
  return n;
}

// A whole stage flown by a shielded ship that fires all the way and, once the boss is
// in, keeps to the boss's height: every sleeper wakes, the boss arrives, starts its
// pattern and dies to the guns, and the stage leaves nothing behind.
TEST_P(StageRun, AShieldedFiringShipReachesAndKillsTheBoss) {
  const StageCase& c = GetParam();
  ShippedStage g;
  World& w = g.w;
  ASSERT_TRUE(w.loadSceneNow(c.scene)) << ::testing::PrintToString(w.takeErrors());
  w.find("Spawner")->get<PlayerSpawner>()->invulnPeriod = 1e6f;

  std::vector<Ref<ObjectDisabler>> sleepers;
  for (auto* d : w.findAllOfType<ObjectDisabler>(true)) sleepers.push_back(d);
  ASSERT_GT(sleepers.size(), 60u);
  std::vector<bool> woke(sleepers.size(), false);
  ASSERT_GE(WaveContainers(w), 15u);
  Entity* boss0 = w.find("Boss");
  ASSERT_NE(boss0, nullptr);
  ASSERT_NE(boss0->get<DamageHandler>(), nullptr);
  EXPECT_TRUE(boss0->get<DamageHandler>()->isBOSS);

  const float dt = 1.0f / 60.0f;
  const size_t laidOut = w.entityCount();
  size_t peak = 0;
  int bossIn = -1, bossDead = -1, scoreBeforeBoss = 0;
  for (int f = 1; f <= 260 * 60 && (bossDead < 0 || f < bossDead + 6 * 60); ++f) {
    // Fire, and fire again once the stage's Continue has let go of held input (0.3 s in).
    if (f == 2 || f == 20) w.find("VarHandler")->get<PlayerShooting>()->FireDown();
    // Weave over the whole height on the way; keep to the boss's height once it is in.
    Entity* boss = w.find("Boss");
    if (Entity* ship = w.findWithTag("Player"); ship && f > 240) {
      Vec3 p = ship->position();
      float want = boss && bossIn > 0 ? boss->position().y : 3.8f * std::sin(float(f) * dt * 6.2832f / 6.0f);
      float dy = want - p.y, step = 4.5f * dt;
      ship->setPosition({p.x, p.y + std::clamp(dy, -step, step), p.z});
    }
    w.step(dt);
    if (getenv("NH_DEBUG_STAGE") && f % 120 == 0) if (Entity* b = w.find("Boss")) if (Entity* sh = w.findWithTag("Player")) std::printf("%d hp %d boss %.2f %.2f ship %.2f %.2f\n", f, b->get<DamageHandler>()->health, b->position().x, b->position().y, sh->position().x, sh->position().y);
    peak = std::max(peak, w.entityCount());
    for (size_t i = 0; i < sleepers.size(); ++i)
      if (auto* d = sleepers[i].get(); d && d->Enabled) woke[i] = true;
    boss = w.find("Boss");
    if (boss && bossIn < 0)
      if (auto* bm = boss->get<BossMove>(); bm && bm->enabled()) bossIn = f, scoreBeforeBoss = Variables::Score;
    if (!boss && bossIn > 0 && bossDead < 0) bossDead = f;
  }
  EXPECT_TRUE(w.takeErrors().empty());
  size_t asleep = 0;
  for (size_t i = 0; i < sleepers.size(); ++i) asleep += (!woke[i] && sleepers[i]) ? 1 : 0;
  EXPECT_EQ(asleep, 0u) << "every enemy still in the stage has woken";
  ASSERT_GT(bossIn, 0) << "the boss arrived and switched its charge pattern on";
  EXPECT_GT(bossIn, 120 * 60) << "the stage runs two minutes before its boss";
  ASSERT_GT(bossDead, 0) << "the boss died to sustained fire";
  // Two and a half minutes and more for this ship; its boss fight, in phases, is over inside
  // three minutes and a quarter: a player who misses now and then fights it for longer.
  EXPECT_GE(bossDead, 150 * 60) << "the stage lasts two and a half minutes";
  EXPECT_LE(bossDead, 195 * 60) << "the boss is down inside three minutes and a quarter";
  EXPECT_EQ(Variables::Lives, 3) << "the shielded ship was never lost";
  EXPECT_GT(scoreBeforeBoss, 5000) << "the guns destroyed enemies on the way";

  // Nothing piles up or is left over: containers emptied and gone, effects and fire brief.
  EXPECT_EQ(WaveContainers(w), 0u);
  size_t transient = 0;
  w.forEach([&](Entity& e) {
    transient += (e.tag() == "EnemyBull" || e.tag() == "Effect" || e.tag() == "Enemy" || e.tag() == "Obstacle") ? 1 : 0;
  });
  EXPECT_LT(transient, 30u) << "bullets, effects and stragglers six seconds after the boss";
  EXPECT_LT(peak, laidOut + 120) << "what the stage spawns stays bounded over what it lays out";
  RecordProperty("peakEntities", int(peak));
  std::printf("%s: boss in at %.1f s, dead at %.1f s, %zu entities laid out, peak %zu, score %d\n", c.scene,
              bossIn / 60.0, bossDead / 60.0, laidOut, peak, Variables::Score);
}

// The curve as the scenes lay it out, over the whole campaign: from one stage to the
// next the boss takes more hits, and the enemies on the way more in all and no fewer.
TEST(StageCurve, EachStageAsksMoreThanTheOneBefore) {
  struct Figures {
    int enemies = 0, hitPoints = 0, boss = 0;
  };
  std::vector<Figures> stages;
  for (const char* scene : {"Stage1", "Stage2", "Stage3", "Stage4", "Stage5", "Stage6", "Stage7", "Stage8", "Stage9"}) {
    ShippedStage g;
    World& w = g.w;
    ASSERT_TRUE(w.loadSceneNow(scene)) << scene;
    Figures f;
    // A death's blast may carry enemies of its own (a carrier's splinters): they count.
    auto released = [&](const TemplateRef& bang) {
      Figures r;
      if (bang.empty()) return r;
      Entity* e = w.instantiate(bang, {1e4f, 1e4f, 0}, 0, nullptr);
      if (!e) return r;
      std::function<void(Entity&)> walk = [&](Entity& x) {
        if (auto* d = x.get<DamageHandler>()) ++r.enemies, r.hitPoints += d->health;
        for (Entity* c : x.children()) walk(*c);
      };
      walk(*e);
      w.destroy(e);
      return r;
    };
    auto add = [&](int health, const TemplateRef& bang) {
      Figures r = released(bang);
      f.enemies += 1 + r.enemies;
      f.hitPoints += health + r.hitPoints;
    };
    for (auto* d : w.findAllOfType<DamageHandler>(true))
      if (d->isBOSS) f.boss += d->health;
      else add(d->health, d->Bang);
    for (auto* d : w.findAllOfType<DamageHandler2>(true)) add(d->health, d->Bang);
    SCOPED_TRACE(scene);
    if (!stages.empty()) {
      EXPECT_GT(f.boss, stages.back().boss);
      EXPECT_GT(f.hitPoints, stages.back().hitPoints);
      EXPECT_GE(f.enemies, stages.back().enemies);
    }
    stages.push_back(f);
  }
}

// What shoots from a steady height or must be shot down rides clear of the heights the
// on-screen controls cover: everything drifts across the whole view, so a gun or a
// marked target in their band would pass under the player's thumbs. Stage3's hull is
// the exception by design: its turrets and tanks sit on the bottom edge, and the ship
// meets them between the two corners.
TEST_P(StageRun, TargetsAndSteadyGunsRideClearOfTheControlsAndPickupsOffTheSpawnLane) {
  const StageCase& c = GetParam();
  ShippedStage g;
  World& w = g.w;
  ASSERT_TRUE(w.loadSceneNow(c.scene));
  std::vector<LocalRect> bands;
  for (Entity* ctl : w.find("ControlCam")->children())
    if (ctl->activeSelf()) bands.push_back(ElementBounds(*ctl));
  ASSERT_GE(bands.size(), 3u);
  const std::set<std::string> steadyGuns = {"Turret", "WallTurret", "Tank", "ArmouredTank", "Gunboat", "Carrier"};
  int marked = 0;
  for (Entity* e : w.findAllWithTag("Enemy")) {
    const bool target = e->get<DamageHandler>() && e->get<DamageHandler>()->isObjective;
    const bool onHull = std::string(c.scene) == "Stage3" && e->localPosition().y < -30;
    if (!target && (!steadyGuns.count(e->name()) || onHull)) continue;
    marked += target ? 1 : 0;
    LocalRect b = ElementBounds(*e);
    for (const LocalRect& ctl : bands)
      EXPECT_TRUE(b.max.y < ctl.min.y || b.min.y > ctl.max.y)
          << e->name() << " at y " << e->localPosition().y << " rides under a control (" << ctl.min.y << ".." << ctl.max.y
          << ")";
  }
  EXPECT_GE(marked, 7) << "the marked targets were looked at";
  // Taking a power-up is a choice: none drifts down the lane the ship spawns in.
  const float lane = w.find("Spawner")->position().y;
  int pickups = 0;
  for (Entity* p : w.find("Pickups")->children()) {
    ++pickups;
    EXPECT_GE(std::fabs(p->position().y - lane), 1.5f) << p->name();
  }
  EXPECT_GE(pickups, 5);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageRun, ::testing::Values(StageCase{"Stage2"}, StageCase{"Stage3"}, StageCase{"Stage4"}, StageCase{"Stage5"}),
                         [](const auto& i) { return std::string(i.param.scene); });

}  // namespace
}  // namespace nh::game
