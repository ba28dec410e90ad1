// Stage1 as a new player meets it: where things ride against the on-screen controls
// and the spawn lane, and how busy it gets over a whole run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/DamageHandler2.h"
#include "game/player/PlayerDamageHandler.h"
#include "game/player/PlayerShooting.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

struct Stage {
  Assets assets{{NH_DEFAULT_ASSETS}};
  World w;
  Stage() {
    Registry::instance().restoreStatics();
    assets.attach(w);
    w.setFixedStep(true);
    EXPECT_TRUE(w.loadSceneNow("Stage1")) << ::testing::PrintToString(w.takeErrors());
  }
  ~Stage() { Registry::instance().restoreStatics(); }
};

// The height bands the controls cover, canvas units.
std::vector<LocalRect> ControlBands(World& w) {
  std::vector<LocalRect> out;
  Entity* cam = w.find("ControlCam");
  for (Entity* c : cam->children())
    if (c->activeSelf()) out.push_back(ElementBounds(*c));
  return out;
}

TEST(Stage1Layout, TargetsAndGunsRideClearOfTheControls) {
  Stage s;
  auto bands = ControlBands(s.w);
  ASSERT_GE(bands.size(), 3u);
  int checked = 0;
  for (Entity* e : s.w.findAllWithTag("Enemy")) {
    const bool marked = e->get<DamageHandler>() && e->get<DamageHandler>()->isObjective;
    const bool gun = e->name() == "Turret" || e->name() == "Tank";
    if (!marked && !gun) continue;
    ++checked;
    // It drifts right to left across the whole view: its height band must miss theirs.
    LocalRect b = ElementBounds(*e);
    for (const LocalRect& c : bands)
      EXPECT_TRUE(b.max.y < c.min.y || b.min.y > c.max.y)
          << e->name() << " at y " << e->localPosition().y << " rides under a control (" << c.min.y << ".." << c.max.y << ")";
  }
  EXPECT_GE(checked, 8) << "the eight marked turrets and the tanks";
}

TEST(Stage1Layout, PickupsLieOffTheSpawnLane) {
  Stage s;
  const float lane = s.w.find("Spawner")->position().y;
  int n = 0;
  for (Entity* p : s.w.find("Pickups")->children()) {
    ++n;
    EXPECT_GE(std::fabs(p->position().y - lane), 1.5f) << p->name() << ": taking it should be a choice";
  }
  EXPECT_GE(n, 7);
}

// A whole run with a ship that fires all the time and weaves up and down, and cannot
// be lost (bullets only count): enemies and bullets over time. Before the boss no
// stretch over 4 s may show fewer than two enemies.
TEST(Stage1Curve, SomethingToShootAtOnceNoLullsAndHardestLate) {
  Stage s;
  auto& input = s.w.system<InputSystem>();
  constexpr float kDt = 1.f / 60;
  const float hw = 5.f * 16 / 9 + 0.3f, hh = 5.3f;
  float firstEnemy = -1, bossShows = -1, lull = 0, longestLull = 0;
  std::vector<std::set<uint32_t>> bulletsPer10s(20);
  for (int f = 1; f <= 60 * 190; ++f) {
    const float t = f * kDt;
    // Fire, and fire again once the stage's Continue has let go of held input (0.3 s
    // in): the shots keep the phase they had from the first press.
    if (f == 2 || f == 20) s.w.find("VarHandler")->get<PlayerShooting>()->FireDown();
    if (f % 10 == 0) input.setHeldAxes({0.35f * std::sin(t / 3.1f), std::sin(t * 2 * kPi / 4)});
    s.w.step(kDt);
    if (Entity* ship = s.w.findWithTag("Player")) {
      ship->get<PlayerDamageHandler>()->health = 1000;
      if (Entity* body = ship->findInSubtree("collision")) s.w.destroy(body);  // no rams
    }
    int enemies = 0;
    for (Entity* e : s.w.findAllWithTag("Enemy")) {
      Vec3 p = e->position();
      if (std::fabs(p.x) > hw || std::fabs(p.y) > hh) continue;
      if (auto* d = e->get<DamageHandler2>(); d && !d->diedone) continue;  // a wreck
      if (auto* d = e->get<DamageHandler>(); d && !d->enabled()) continue;  // still asleep
      ++enemies;
      if (e->name() == "Boss" && bossShows < 0) bossShows = t;
    }
    if (enemies > 0 && firstEnemy < 0) firstEnemy = t;
    // A lull: a screen with one enemy at most, the last of a wave the ship is finishing.
    if (bossShows < 0 && firstEnemy >= 0) {
      lull = enemies >= 2 ? 0 : lull + kDt;
      longestLull = std::max(longestLull, lull);
    }
    for (Entity* b : s.w.findAllWithTag("EnemyBull")) bulletsPer10s[std::min(19, int(t / 10))].insert(b->id());
  }
  ASSERT_GT(bossShows, 0) << "the boss came";
  EXPECT_LE(firstEnemy, 3.f) << "something to shoot within 3 s";
  EXPECT_LE(longestLull, 4.f) << "no stretch over 4 s with at most one enemy on screen";
  auto bullets = [&](int from, int to) {
    size_t n = 0;
    for (int i = from / 10; i < to / 10; ++i) n += bulletsPer10s[i].size();
    return n;
  };
  const int boss = int(bossShows) / 10 * 10;
  const size_t opening = bullets(0, 40), run_up = bullets(boss - 40, boss), fight = bullets(boss + 10, boss + 40);
  std::printf("stage1 curve: first enemy %.1f s, longest lull %.1f s, boss at %.1f s; bullets: first 40 s %zu, "
              "last 40 s before the boss %zu, boss fight (30 s) %zu\n", firstEnemy, longestLull, bossShows, opening, run_up, fight);
  EXPECT_GT(run_up, opening * 2) << "harder late than early: over twice the fire";
  EXPECT_GT(fight * 4, run_up * 3) << "and the boss fight as hard as the run-up, near enough, per 10 s";
}

// The first minute teaches the stage: something new keeps coming. A ship that cannot be
// hit and does not fire flies it; from the first enemy on, each awake enemy's first frame
// in view is an arrival, and no wait between arrivals may exceed 8 s.
TEST(Stage1Curve, NewEnemiesKeepComingThroughTheFirstMinute) {
  Stage s;
  constexpr float kDt = 1.f / 60;
  const float hw = 5.f * 16 / 9, hh = 5.f;
  std::set<uint32_t> seen;
  float last = -1, longest = 0, longestFrom = 0;
  for (int f = 1; f <= 60 * 60; ++f) {
    const float t = f * kDt;
    s.w.step(kDt);
    if (Entity* ship = s.w.findWithTag("Player")) {
      ship->get<PlayerDamageHandler>()->health = 1000;
      if (Entity* body = ship->findInSubtree("collision")) s.w.destroy(body);
    }
    for (Entity* e : s.w.findAllWithTag("Enemy")) {
      Vec3 p = e->position();
      if (std::fabs(p.x) > hw || std::fabs(p.y) > hh) continue;
      if (auto* d = e->get<DamageHandler>(); d && !d->enabled()) continue;  // still asleep
      if (!seen.insert(e->id()).second) continue;
      if (last >= 0 && t - last > longest) longest = t - last, longestFrom = last;
      last = t;
    }
  }
  ASSERT_GE(seen.size(), 20u);
  EXPECT_LE(longest, 8.f) << "nothing new came for " << longest << " s after " << longestFrom << " s";
}

}  // namespace
}  // namespace nh::game
