/*
 * Drives a boss through its phases by writing its hit points, stepping the world and reading back
 * which guns are on, how the movers are timed and what the music source plays. The rig's first
 * step puts the opening phase into force, so tests of a change of phase take that step before they
 * lower the health. Boss data can also be checked without a world, through the type's validate
 * function, which returns an empty text when it accepts the data and a reason when it does not.
 */
#include "game/enemies/BossPhases.h"

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "game/enemies/BossMove.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/EnemyShooting.h"
#include "game/enemies/combat_rig.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// A boss of 100 hit points in three phases (below 60 and 30 per cent): guns A; A and B;
// B and C. D is a gun no phase names. The boss's own BossMove charges in every phase; a
// ring above it ("Ring") only in the last.
struct PhaseRig {
  CombatRig r;
  Entity *ring, *boss, *ship, *bgm;
  DamageHandler* dh;
  BossPhases* bp;
  BossMove *own, *ringMove;
  std::vector<EnemyShooting*> guns;  // A, B, C, D
  explicit PhaseRig(bool music = false) {
    ship = r.ship({-6, 0, 0});
    bgm = r.root("BGM");
    auto* src = bgm->add<AudioSource>();
    src->clip = SoundRef{"music_stage1"};
    src->loop = true;
    ring = r.make("Ring", {20, 0, 0});
    own = nullptr;
    ringMove = ring->add<BossMove>();
    ringMove->timer = 5;
    // The boss hangs under the ring, so moving the ring carries the boss and its guns along.
    boss = r.w.create("Boss", ring);
    boss->setTag("Enemy");
    dh = boss->add<DamageHandler>();
    dh->isBOSS = true;
    dh->health = 100;
    own = boss->add<BossMove>();
    own->timer = 5;
    for (const char* name : {"A", "B", "C", "D"}) {
      Entity* g = r.w.create(name, boss);
      auto* s = g->add<EnemyShooting>();
      s->bulletPrefab = TemplateRef{"combat/bullet"};
      s->distance = 1000;
      s->fireDelay = 0.5f;
      guns.push_back(s);
    }
    bp = boss->add<BossPhases>();
    // With 100 hit points a threshold in per cent is also a hit-point count. Two thresholds make
    // three phases, so each list below has three entries, with the names in an entry parted by
    // spaces.
    bp->thresholds = {60, 30};
    bp->guns = {"A", "A B", "B C"};
    bp->movers = {"Boss", "Boss", "Boss Ring"};
    bp->speed = {4, 5, 6};
    bp->wait = {13, 9, 6};
    bp->lead = 1.5f;
    // The warning and the burst of a bullet share one template, so a count of "Spark" means
    // warnings in the phase tests and burst bullets in the death test.
    bp->Warning = TemplateRef{"combat/spark"};
    bp->BulletEnd = TemplateRef{"combat/spark"};
    if (music) bp->Music = SoundRef{"music_boss"};
    bp->warnTime = 0.5f;
  }
  std::vector<bool> on() const {
    std::vector<bool> out;
    for (auto* g : guns) out.push_back(g->enabled());
    return out;
  }
};

TEST(BossPhases, EachPhaseSwitchesItsGunsByHitPointsAfterAWarning) {
  PhaseRig k;
  k.r.step();
  EXPECT_EQ(k.bp->phase, 0);
  EXPECT_EQ(k.on(), (std::vector<bool>{true, false, false, true})) << "the first phase's guns; D is not the phases'";
  k.dh->health = 61;
  k.r.step();
  EXPECT_EQ(k.bp->phase, 0) << "61 of 100 is still above 60 per cent";
  EXPECT_EQ(k.r.count("Spark"), 0u);
  k.dh->health = 60;
  k.r.step();
  EXPECT_EQ(k.bp->phase, 1);
  EXPECT_EQ(k.r.count("Spark"), 1u) << "the warning on the boss";
  EXPECT_EQ(k.on(), (std::vector<bool>{false, false, false, true})) << "the phase guns hold their fire";
  k.r.step(31);
  EXPECT_EQ(k.on(), (std::vector<bool>{true, true, false, true})) << "then the second phase's open up";
  EXPECT_NEAR(k.own->maxSpeed, 5, 1e-6f);
  EXPECT_NEAR(k.own->rearm, 9, 1e-6f);
  k.dh->health = 45;
  k.r.step(40);
  EXPECT_EQ(k.bp->phase, 1) << "no phase goes by twice";
  EXPECT_EQ(k.r.count("Spark"), 1u);
}

TEST(BossPhases, ABlowPastTwoThresholdsGoesStraightToTheLastPhaseWithOneWarning) {
  PhaseRig k;
  k.r.step();
  // 10 is below both 60 and 30, and the phase is picked from where the health stands now, not one
  // threshold at a time.
  k.dh->health = 10;  // a bomb
  k.r.step();
  EXPECT_EQ(k.bp->phase, 2);
  EXPECT_EQ(k.r.count("Spark"), 1u);
  k.r.step(31);
  EXPECT_EQ(k.on(), (std::vector<bool>{false, true, true, true}));
}

TEST(BossPhases, AMoverLeftOutOfAPhaseIsHeldUntilAPhaseBringsItIn) {
  PhaseRig k;
  k.r.step();
  // A mover that the phase leaves out is held by a timer pushed far ahead.
  EXPECT_GT(k.ringMove->timer, 1000) << "the ring charges only in the last phase";
  EXPECT_NEAR(k.own->timer, 5 - CombatRig::kDt, 1e-4f) << "the boss's own first window is its own";
  EXPECT_NEAR(k.own->maxSpeed, 4, 1e-6f);
  k.dh->health = 30;
  k.r.step();
  EXPECT_NEAR(k.ringMove->timer, 1.5f, 1e-4f) << "brought in: its first charge after the lead";
  EXPECT_EQ(k.ringMove->fh, 1);
  EXPECT_NEAR(k.ringMove->maxSpeed, 6, 1e-6f);
  // The boss's own window, just under 5 s, is shorter than the new wait of 6, so it stands and
  // only rearm takes the 6.
  EXPECT_NEAR(k.own->timer, 5 - 2 * CombatRig::kDt, 1e-4f) << "the boss keeps its rhythm: its window is nearer than the new wait";
  EXPECT_NEAR(k.own->rearm, 6, 1e-6f);
}

TEST(BossPhases, TheBossDownClearsItsBulletsSilencesTheGunsAndGivesTheMusicBack) {
  PhaseRig k(true);
  k.boss->setPosition({20, 0, 0});
  k.r.step(3);
  auto* music = k.bgm->get<AudioSource>();
  EXPECT_EQ(music->clip.name, "music_stage1") << "off screen the stage's loop plays on";
  // Moving the parent from x 20 to 4 brings the boss into view, which starts the fight and the
  // boss music.
  k.ring->setPosition({4, 0, 0});
  k.r.step();
  EXPECT_TRUE(k.bp->fighting);
  EXPECT_EQ(music->clip.name, "music_boss");
  EXPECT_TRUE(music->isPlaying());
  k.r.step(10);
  ASSERT_GT(k.r.count("EnemyBull"), 0u) << "its guns have fired";
  Entity* other = k.r.make("Straggler", {3, 3, 0});
  auto* straggler = other->add<EnemyShooting>();
  straggler->bulletPrefab = TemplateRef{"combat/bullet"};
  straggler->distance = 1000;
  // Half a second of cooldown keeps the straggler quiet until the boss is dead, so the bullets
  // counted next are the boss's own. Left on, it would fire within the 120 frames below.
  straggler->cooldownTimer = 0.5f;
  const size_t bullets = k.r.count("EnemyBull");
  // The next step destroys the boss. A ref then reads as null, where the raw pointer k.boss would
  // dangle.
  EntityRef boss = k.boss->ref();
  k.dh->health = 0;
  k.r.step();
  EXPECT_EQ(boss.get(), nullptr) << "the boss died";
  EXPECT_EQ(k.r.count("EnemyBull"), 0u) << "no bullet outlives the boss";
  EXPECT_EQ(k.r.count("Spark"), bullets) << "each burst into a spark";
  EXPECT_EQ(music->clip.name, "music_stage1") << "the stage's loop comes back";
  EXPECT_TRUE(music->isPlaying());
  k.r.step(120);
  EXPECT_FALSE(straggler->enabled());
  EXPECT_EQ(k.r.count("EnemyBull"), 0u) << "nothing fires after the boss";
}

TEST(BossPhases, DataThatCannotMakePhasesIsRefusedSayingWhy) {
  struct Case {
    std::vector<int> thresholds;
    std::vector<std::string> guns;
    std::vector<float> wait;
    const char* says;
  };
  // One threshold makes two phases, so three guns entries or a single wait entry do not fit. An
  // empty list passes: the wait cases leave guns empty and are refused for wait alone.
  const Case cases[] = {
      {{50, 60}, {}, {}, "fall"},
      {{0}, {}, {}, "outside 1..99"},
      {{100}, {}, {}, "outside 1..99"},
      {{50}, {"A", "B", "C"}, {}, "guns must give one entry per phase (2)"},
      {{50}, {}, {13}, "wait must give one entry per phase (2)"},
      {{50}, {}, {13, -1}, "wait must be 0 or more"},
  };
  for (const Case& c : cases) {
    BossPhases b;
    b.thresholds = c.thresholds;
    b.guns = c.guns;
    b.wait = c.wait;
    const std::string why = TypeOf<BossPhases>().validate(b);
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
  BossPhases fine;
  fine.thresholds = {66, 33};
  fine.guns = {"A", "A B", "A B C"};
  EXPECT_EQ(TypeOf<BossPhases>().validate(fine), "");
}

TEST(BossPhases, AGunOrMoverNamedButNotThereIsSaidOnceWithTheBossesPath) {
  PhaseRig k;
  k.bp->guns = {"A", "A Nope", "B C"};
  k.bp->movers = {"Boss", "Boss", "Gone"};
  // Health stays full, so only the opening phase runs, yet wrong names in the second and third are
  // reported too. Three frames would expose a report that repeats.
  k.r.step(3);
  const std::string errors = k.r.errors();
  // If the name were missing altogether, npos + 1 would wrap to 0 and this search would find
  // nothing too, so the next expectation is what proves the report was made.
  EXPECT_EQ(errors.find("Nope", errors.find("Nope") + 1), std::string::npos) << "said once, not every frame";
  EXPECT_NE(errors.find("Canvas/Ring/Boss: BossPhases: no gun named \\\"Nope\\\" on the boss"), std::string::npos) << errors;
  EXPECT_NE(errors.find("no BossMove on an entity named \\\"Gone\\\""), std::string::npos) << errors;
  EXPECT_EQ(k.on(), (std::vector<bool>{true, false, false, true})) << "the rest of the phases stand";
}

}  // namespace
}  // namespace nh::game
