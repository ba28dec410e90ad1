// The nine bosses in their shipped stages, each fought by a shielded ship that fires all
// the way and holds the boss's height once it is in: every boss goes through each of its
// phases, with a warning at each, every gun a phase names fires in that phase, the fight
// has its own music, and when the boss dies not one enemy bullet outlives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "game/enemies/BossPhases.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/EnemyShooting.h"
#include "game/enemies/topShoot.h"
#include "game/flow/SceneChanger.h"
#include "game/game_test_support.h"
#include "game/player/PlayerShooting.h"
#include "game/player/PlayerSpawner.h"

namespace nh::game {
namespace {

// Plays each stage's boss fight in a stepped world and watches it from outside. The test first
// turns the gun names of every phase into indexes into one shared gun list, then steps the world
// at 60 frames a second, steering the ship before each step and sampling phase, music, cooldowns,
// warnings and bullets after it. The boss is destroyed along the way, so what must outlast it is
// held by reference or copied before the loop. Most verdicts are given once the loop ends.
struct BossCase {
  const char* scene;
  int phases;  // at least this many
};

void PrintTo(const BossCase& c, std::ostream* os) { *os << c.scene; }

class BossFight : public ::testing::TestWithParam<BossCase> {};

struct ShippedStage : testing::GameWorld {
  ShippedStage() : GameWorld({NH_DEFAULT_ASSETS}) {}
};

// A gun as the phases name it, and whether it fired (its cooldown went up) in each phase.
struct Gun {
  // A reference, since a gun can be destroyed during the fight; the loops skip it once it reads
  // null.
  Ref<Behaviour> gun;
  std::string name;
  // The cooldown after the previous step, against which a rise is measured.
  float last = 0;
  std::set<int> firedIn;
};

// A behaviour of neither gun type reads 0, which can never pass for a rise.
float Cooldown(Behaviour* b) {
  if (auto* s = dynamic_cast<EnemyShooting*>(b)) return s->cooldownTimer;
  if (auto* s = dynamic_cast<topShoot*>(b)) return s->cooldownTimer;
  return 0;
}

// The guns under every entity of that name in the boss's tree, as the data names them.
void GunsNamed(Entity& boss, const std::string& name, std::vector<Behaviour*>& out) {
  std::function<void(Entity&, bool)> walk = [&](Entity& e, bool under) {
    // Passed by value, so a match covers the whole subtree below it but not its siblings.
    under = under || e.name() == name;
    if (under) {
      if (auto* s = e.get<EnemyShooting>()) out.push_back(s);
      if (auto* s = e.get<topShoot>()) out.push_back(s);
    }
    for (Entity* c : e.children()) walk(*c, under);
  };
  walk(boss, false);
}

TEST_P(BossFight, EachPhaseIsReachedWarnedOfAndFiresItsGunsAndNoBulletOutlivesTheBoss) {
  const BossCase& c = GetParam();
  ShippedStage g;
  World& w = g.w;
  ASSERT_TRUE(w.loadSceneNow(c.scene)) << ::testing::PrintToString(w.takeErrors());
  w.find("Spawner")->get<PlayerSpawner>()->invulnPeriod = 1e6f;
  w.find("StageEnd")->get<SceneChanger>()->setEnabled(false);  // the stage stays after its boss
  auto fights = w.findAllOfType<BossPhases>(true);
  ASSERT_EQ(fights.size(), 1u) << "one boss, with its phases";
  Ref<BossPhases> bp = fights[0];
  // Used only before the first step; from then on the boss is reached through bossRef.
  Entity* boss = &bp->entity();
  ASSERT_NE(boss->get<DamageHandler>(), nullptr);
  ASSERT_TRUE(boss->get<DamageHandler>()->isBOSS);
  EntityRef bossRef = boss->ref();
  const int phases = bp->phases();
  EXPECT_GE(phases, c.phases);
  // Fatal, because the phase number indexes this list below.
  ASSERT_EQ(bp->guns.size(), size_t(phases)) << "every phase names its guns";

  // Each phase's guns, read from the data.
  std::vector<std::vector<size_t>> gunsOf(static_cast<size_t>(phases));
  std::vector<Gun> guns;
  for (int p = 0; p < phases; ++p) {
    std::istringstream names(bp->guns[size_t(p)]);
    for (std::string name; names >> name;) {
      std::vector<Behaviour*> found;
      GunsNamed(*boss, name, found);
      EXPECT_FALSE(found.empty()) << "phase " << p + 1 << " names " << name << ", which has no gun";
      for (Behaviour* b : found) {
        // A gun named by several phases keeps one entry, so its cooldown is tracked once; indexes
        // stay valid when the vector grows.
        auto at = std::find_if(guns.begin(), guns.end(), [b](const Gun& x) { return x.gun.get() == b; });
        if (at == guns.end()) at = guns.insert(guns.end(), Gun{b, name + " (" + b->entity().path() + ")", 0, {}});
        gunsOf[size_t(p)].push_back(size_t(at - guns.begin()));
      }
    }
  }
  for (size_t p = 1; p < size_t(phases); ++p)
    EXPECT_NE(gunsOf[p], gunsOf[p - 1]) << "phase " << p + 1 << " fires other guns than the one before";

  Entity* bgm = w.find("BGM");
  ASSERT_NE(bgm, nullptr);
  const std::string stageMusic = bgm->get<AudioSource>()->clip.name;
  std::vector<int> phaseAt(size_t(phases), -1);
  // Ids of the warnings already seen, so one that stays up for many frames counts once.
  std::set<uint32_t> warnings;
  int warningSounds = 0;
  bool bossMusic = false;
  int downAt = -1, bulletsAtDeath = 0, bulletsAfter = 0;
  const float dt = 1.0f / 60.0f;
  // At most 19200 frames, 320 s. With the boss down at frame 6000 the loop runs on through 6179,
  // to catch late bullets.
  for (int f = 1; f <= 320 * 60 && (downAt < 0 || f < downAt + 3 * 60); ++f) {
    if (f == 2 || f == 20) w.find("VarHandler")->get<PlayerShooting>()->FireDown();
    Entity* b = bossRef.get();
    if (Entity* ship = w.findWithTag("Player"); ship && f > 240) {
      const Vec3 p = ship->position();
      const bool in = b && b->position().x < w.cameraHalfWidth();
      // Until the boss is in, the ship weaves 3.8 units up and down every 6 s; at frame 450, 7.5
      // s, it aims for the top.
      const float want = in ? b->position().y : 3.8f * std::sin(float(f) * dt * 6.2832f / 6.0f);
      // 0.075 units a frame, so a boss 3 units away in height takes 40 frames to reach.
      const float step = 4.5f * dt;
      ship->setPosition({p.x, p.y + std::clamp(want - p.y, -step, step), p.z});
    }
    // Counted before the step, so the last value is what was flying just before the boss died.
    if (downAt < 0) bulletsAtDeath = int(w.findAllWithTag("EnemyBull").size());
    w.step(dt);
    if (BossPhases* now = bp.get(); now && !now->over) {
      if (phaseAt[size_t(now->phase)] < 0) phaseAt[size_t(now->phase)] = f;
      bossMusic = bossMusic || (now->fighting && bgm->get<AudioSource>()->clip.name == "music_boss" &&
                                bgm->get<AudioSource>()->isPlaying());
      // A rise while the phase holds its fire is not credited to it.
      if (now->holdFire <= 0) {
        for (size_t i : gunsOf[size_t(now->phase)]) {
          Gun& gun = guns[i];
          Behaviour* gb = gun.gun.get();
          if (!gb) continue;
          const float cd = Cooldown(gb);
          // A timer going from 0.02 to 1.5 is a shot; the margin keeps rounding from looking like
          // one.
          if (cd > gun.last + 1e-4f) gun.firedIn.insert(now->phase);
        }
      }
    }
    // Every gun, after the comparison: a stale low value would look like a shot when its phase
    // begins.
    for (Gun& gun : guns)
      if (Behaviour* gb = gun.gun.get()) gun.last = Cooldown(gb);
    w.forEach([&](Entity& e) {
      // The return leaves only this entity's visit. The sound is checked just once, so it must
      // have started by the frame the warning is first seen.
      if (e.name() != "PhaseWarning" || !warnings.insert(e.id()).second) return;
      if (auto* a = e.get<AudioSource>(); a && a->timesStarted() > 0) ++warningSounds;
    });
    // Bullets and music are checked in the very frame the boss is gone; the later count starts
    // with the next one.
    if (downAt < 0 && !bossRef.get()) {
      downAt = f;
      EXPECT_EQ(w.findAllWithTag("EnemyBull").size(), 0u) << "every enemy bullet went with the boss";
      EXPECT_EQ(bgm->get<AudioSource>()->clip.name, stageMusic) << "the stage's loop comes back";
      EXPECT_TRUE(bgm->get<AudioSource>()->isPlaying());
    } else if (downAt >= 0) {
      bulletsAfter += int(w.findAllWithTag("EnemyBull").size());
    }
  }
  EXPECT_TRUE(w.takeErrors().empty());
  ASSERT_GT(downAt, 0) << "the boss died to sustained fire";
  for (int p = 0; p < phases; ++p) {
    EXPECT_GE(phaseAt[size_t(p)], 0) << "phase " << p + 1 << " was reached";
    if (p > 0) {
      EXPECT_GT(phaseAt[size_t(p)], phaseAt[size_t(p - 1)]) << "phases come in order";
    }
  }
  EXPECT_EQ(warnings.size(), size_t(phases - 1)) << "each phase after the first is warned of";
  EXPECT_EQ(warningSounds, phases - 1) << "with its sound";
  for (int p = 0; p < phases; ++p)
    for (size_t i : gunsOf[size_t(p)])
      EXPECT_TRUE(guns[i].firedIn.count(p)) << guns[i].name << " fired in phase " << p + 1;
  EXPECT_TRUE(bossMusic) << "the fight had its own loop";
  // Without this, a boss that died with no bullets flying would pass the clearing checks without
  // testing them.
  EXPECT_GT(bulletsAtDeath, 0) << "there were bullets to clear";
  EXPECT_EQ(bulletsAfter, 0) << "and none came after";
  std::printf("%s: phases at", c.scene);
  for (int at : phaseAt) std::printf(" %.1f", at / 60.0);
  std::printf(" s, down at %.1f s; %d bullets cleared\n", downAt / 60.0, bulletsAtDeath);
}

INSTANTIATE_TEST_SUITE_P(Stages, BossFight,
                         ::testing::Values(BossCase{"Stage1", 2}, BossCase{"Stage2", 2}, BossCase{"Stage3", 2},
                                           BossCase{"Stage4", 2}, BossCase{"Stage5", 2}, BossCase{"Stage6", 2},
                                           BossCase{"Stage7", 2}, BossCase{"Stage8", 2}, BossCase{"Stage9", 3}),
                         [](const auto& i) { return std::string(i.param.scene); });

}  // namespace
}  // namespace nh::game
