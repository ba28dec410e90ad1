/*
 * Checks what a strike does to an enemy or a rock: sparks, sounds, explosions, score, objectives
 * and what stays behind. A test builds its entity in a CombatRig, steps so that components get
 * their first frame, then calls onTrigger directly in place of a real contact. Sparks and hit
 * points change inside that call, while death shows only after a further step, so several hits can
 * land between two frames. Score, objective and sound counts live in statics, and the expected
 * totals need them to be zero when a new rig starts, unless the test sets them.
 */
#include "game/enemies/DamageHandler.h"

#include "engine/render/renderers.h"
#include "game/enemies/DamageHandler2.h"
#include "game/enemies/NODAMAGE.h"
#include "game/enemies/combat_rig.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// ---- DamageHandler ----

struct HitCase {
  // Becomes the last part of the test's name through the lambda below, so it must be unique in the
  // table and hold only letters and digits.
  const char* name;
  int health;
  bool shotAnim;
  int hits;  // contacts before the next frame
  int sparks;
  int hitSounds;
  // True when health minus hits is zero or less: 1 health and 2 hits leave -1, which kills just as
  // 0 does.
  bool dies;
};

class DamageHandlerHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(DamageHandlerHits, SparksOnlyOnNonLethalHitsAndDiesAtZero) {
  const HitCase& c = GetParam();
  CombatRig r;
  Entity* enemy = r.make("Enemy", {2, 1, 0});
  // The reference turns false once the entity is destroyed, which lets the test ask about the
  // enemy when the plain pointer may no longer be used.
  EntityRef self = enemy;
  auto* dh = enemy->add<DamageHandler>();
  dh->health = c.health;
  dh->ShotAnim = c.shotAnim;
  dh->Shot = {"combat/spark"};
  dh->score = 30;
  r.step();
  Collider& shot = r.striker("Shot", {12, 3, 0}, 25);
  // With 3 health and 3 hits the counts run 2, 1, 0: the first two hits spark and sound, the third
  // does neither. The enemy still exists during the whole loop because no frame runs in it.
  for (int i = 0; i < c.hits; ++i) dh->onTrigger(shot);
  EXPECT_EQ(dh->health, c.health - c.hits);
  EXPECT_EQ(r.count("Spark"), size_t(c.sparks));
  EXPECT_EQ(CombatRig::plays(SFX::shot), c.hitSounds);
  if (Entity* spark = r.first("Spark")) {
    EXPECT_NEAR(spark->position().x, 12, 1e-4f) << "at the striking entity";
    EXPECT_NEAR(spark->position().y, 3, 1e-4f);
    EXPECT_NEAR(spark->rotation(), 25, 1e-4f);
    EXPECT_EQ(spark->parent(), r.canvas);
  }
  r.step();
  EXPECT_EQ(bool(self), !c.dies);
  // Two hits on 1 health still give 30, not 60, since the score belongs to the death and not to
  // the contact.
  EXPECT_EQ(Variables::Score, c.dies ? 30 : 0) << "scored once however many hits";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamageHandlerHits,
    ::testing::Values(HitCase{"defaultOneHit", 1, true, 1, 0, 0, true},
                      HitCase{"twoHitsOnOneHealth", 1, true, 2, 0, 0, true},
                      HitCase{"threeHealthTwoHits", 3, true, 2, 2, 2, false},
                      HitCase{"threeHealthThreeHits", 3, true, 3, 2, 2, true},
                      HitCase{"noShotAnim", 3, false, 2, 0, 0, false},
                      HitCase{"secondHitOfTwoIsSilent", 2, true, 2, 1, 1, true}),
    [](const auto& i) { return std::string(i.param.name); });

struct DeathCase {
  const char* name;
  // bangAnim gates both the effect and its sound, boss chooses which pair is used, and objective
  // counts on its own: the "silent" case has no explosion yet still adds one.
  bool bangAnim, boss, objective;
  size_t bangs, bossBangs;
  int bangSounds, bossSounds;
};

class DamageHandlerDeath : public ::testing::TestWithParam<DeathCase> {};

TEST_P(DamageHandlerDeath, ExplosionSoundScoreAndObjective) {
  const DeathCase& c = GetParam();
  CombatRig r;
  // A start other than zero shows that the death adds to the score instead of setting it: 100 +
  // 250 = 350.
  Variables::Score = 100;
  Entity* enemy = r.make("Enemy", {3, -1, 0});
  enemy->setRotation(15);
  EntityRef self = enemy, child = r.w.create("Part", enemy);
  auto* dh = enemy->add<DamageHandler>();
  dh->Bang = {"combat/bang"};
  dh->BossBang = {"combat/bossbang"};
  dh->BangAnim = c.bangAnim;
  dh->isBOSS = c.boss;
  dh->isObjective = c.objective;
  dh->score = 250;
  r.step();
  dh->onTrigger(r.striker());
  r.step();
  EXPECT_FALSE(self);
  EXPECT_FALSE(child) << "with its children";
  EXPECT_EQ(r.count("Bang"), c.bangs);
  EXPECT_EQ(r.count("BossBang"), c.bossBangs);
  EXPECT_EQ(CombatRig::plays(SFX::bang), c.bangSounds);
  EXPECT_EQ(CombatRig::plays(SFX::bossbang), c.bossSounds);
  EXPECT_EQ(Variables::Score, 350);
  EXPECT_EQ(ObjectiveHelper::Objectivescore, c.objective ? 1 : 0);
  // Only the effect that was spawned is checked; in the silent cases neither tag is found and the
  // counts above carry the test.
  for (const char* tag : {"Bang", "BossBang"})
    if (Entity* boom = r.first(tag)) {
      EXPECT_NEAR(boom->position().x, 3, 1e-4f) << "at the enemy";
      EXPECT_NEAR(boom->rotation(), 15, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamageHandlerDeath,
    ::testing::Values(DeathCase{"plain", true, false, false, 1, 0, 1, 0},
                      DeathCase{"objectiveTarget", true, false, true, 1, 0, 1, 0},
                      DeathCase{"silent", false, false, true, 0, 0, 0, 0},
                      DeathCase{"boss", true, true, false, 0, 1, 0, 1},
                      DeathCase{"silentBoss", false, true, false, 0, 0, 0, 0}),
    [](const auto& i) { return std::string(i.param.name); });

// Zero health alone does not kill. The check runs in the per-frame update, which a disabled
// component does not get, so the enemy lasts five frames and dies in the first one after it is
// enabled.
TEST(DamageHandler, SwitchedOffItDoesNotDieUntilSwitchedOn) {
  CombatRig r;
  Entity* enemy = r.make("Enemy");
  EntityRef self = enemy;
  auto* dh = enemy->add<DamageHandler>();
  dh->health = 0;
  dh->setEnabled(false);
  r.step(5);
  EXPECT_TRUE(self);
  dh->setEnabled(true);
  r.step();
  EXPECT_FALSE(self);
}

// ---- DamageHandler2: the wreck-leaving enemy ----

struct WreckRig {
  CombatRig r;
  Entity* enemy;
  Entity* body;
  Entity* wreck;
  DamageHandler2* dh;
  SpriteRenderer* picture;
  Collider* hull;
  Collider* other;
  // Gives the tank one polygon and one box collider, so a test can tell which of them death
  // switches off. The wreck and the body are both children and both start active; the handler has
  // to change that itself.
  explicit WreckRig(int health = 1) {
    enemy = r.make("Tank", {4, 1, 0});
    enemy->setRotation(10);
    picture = enemy->add<SpriteRenderer>();
    hull = CombatRig::polygon(enemy);
    other = enemy->add<Collider>();
    other->shape = "box";
    other->trigger = true;
    body = r.w.create("collision", enemy);
    wreck = r.w.create("Wreck", enemy);
    dh = enemy->add<DamageHandler2>();
    dh->health = health;
    dh->score = 75;
    dh->Bang = {"combat/bang"};
    dh->Shot = {"combat/spark"};
    dh->Destroyed = wreck;
    dh->collision = body;
  }
};

// The values before the step matter as much as those after it: bang is false until the first
// frame, so a death handled earlier would have no explosion armed.
TEST(DamageHandler2, FirstFrameHidesTheWreckAndArmsTheExplosion) {
  WreckRig w;
  EXPECT_TRUE(w.wreck->activeSelf());
  EXPECT_FALSE(w.dh->bang);
  w.r.step();
  EXPECT_FALSE(w.wreck->activeSelf());
  EXPECT_TRUE(w.dh->bang);
  EXPECT_TRUE(w.dh->diedone);
}

// Three health allow two sparking hits. No ShotAnim is set here, unlike in the DamageHandler
// cases, and sparks are still expected.
TEST(DamageHandler2, NonLethalHitsSparkAtItsOwnOffsetWithoutASwitch) {
  WreckRig w(3);
  w.r.step();
  w.dh->onTrigger(w.r.striker("Shot", {30, 30, 0}, 70));
  ASSERT_EQ(w.r.count("Spark"), 1u);
  Entity* spark = w.r.first("Spark");
  // The offset is not turned with the tank: 4 - 1 = 3 and y stays 1. Turned by the tank's 10
  // degrees it would land near (3.02, 0.83) and fail both checks.
  EXPECT_NEAR(spark->position().x, 4 - 1, 1e-4f) << "own position plus AnimOffset";
  EXPECT_NEAR(spark->position().y, 1, 1e-4f);
  EXPECT_NEAR(spark->rotation(), 10, 1e-4f) << "own rotation, not the striker's";
  EXPECT_EQ(CombatRig::plays(SFX::shot), 1);
  w.dh->onTrigger(w.r.striker());
  w.dh->onTrigger(w.r.striker());
  EXPECT_EQ(w.r.count("Spark"), 2u) << "the killing hit shows none";
  EXPECT_EQ(w.dh->health, 0);
}

TEST(DamageHandler2, DeathLeavesTheWreckOnce) {
  WreckRig w;
  Variables::Score = 5;
  w.r.step();
  w.dh->onTrigger(w.r.striker());
  w.r.step();
  // Unlike DamageHandler, this handler keeps its entity after death, so the plain pointers in the
  // rig stay usable below.
  EXPECT_EQ(w.r.w.find("Tank"), w.enemy) << "the entity stays";
  EXPECT_EQ(Variables::Score, 80);
  EXPECT_EQ(w.r.count("Bang"), 1u);
  EXPECT_EQ(CombatRig::plays(SFX::bang), 1);
  EXPECT_FALSE(w.picture->enabled());
  EXPECT_FALSE(w.hull->enabled()) << "the polygon hull goes";
  EXPECT_TRUE(w.other->enabled()) << "other shapes stay";
  EXPECT_FALSE(w.body->activeSelf());
  EXPECT_TRUE(w.wreck->activeSelf());
  EXPECT_FALSE(w.dh->bang);
  // Both flags are down after the death, and the later hits must not raise them again, or the
  // score and explosion would repeat.
  EXPECT_FALSE(w.dh->diedone);
  EXPECT_EQ(ObjectiveHelper::Objectivescore, 0) << "never an objective";

  // Hit again through the collider it still has: hit points only.
  w.dh->onTrigger(*w.other);
  // Health goes 0, -1, -2. The score stays at 5 + 75 = 80 and the explosion count stays at one
  // through three more frames.
  w.dh->onTrigger(*w.other);
  w.r.step(3);
  EXPECT_EQ(w.dh->health, -2);
  EXPECT_EQ(Variables::Score, 80);
  EXPECT_EQ(w.r.count("Bang"), 1u);
  EXPECT_EQ(w.r.count("Spark"), 0u);
  EXPECT_EQ(CombatRig::plays(SFX::bang), 1);
}

TEST(DamageHandler2, WokenWithNoHealthLeftStillExplodes) {
  // Switched off from the start (dormant) and woken later: its first frame, which arms
  // the explosion, comes before its first per-frame check.
  WreckRig w;
  // Disabling before the first step is what holds back the first frame; afterwards one single step
  // has to arm the explosion and also notice the zero health.
  w.dh->setEnabled(false);
  w.r.step();
  w.dh->health = 0;
  w.dh->setEnabled(true);
  w.r.step();
  EXPECT_EQ(w.r.count("Bang"), 1u);
  EXPECT_EQ(Variables::Score, 75);
}

// ---- NODAMAGE ----

TEST(NODAMAGE, EveryStrikeSparksAtTheStrikerAndNothingElse) {
  CombatRig r;
  Variables::Score = 40;
  Entity* rock = r.make("Rock", {1, 1, 0});
  auto* nd = rock->add<NODAMAGE>();
  nd->BullCrash = {"combat/spark"};
  r.step();
  // The strikers stand at x = 10, 11, 12 and 13, so each spark can be traced to its own strike.
  // The third, at index 2, must lie at 12, which also relies on the tag search returning sparks in
  // the order they were made.
  for (int i = 0; i < 4; ++i) nd->onTrigger(r.striker("Shot", {float(10 + i), 2, 0}, 30));
  r.step(5);
  EXPECT_EQ(r.w.find("Rock"), rock);
  EXPECT_EQ(Variables::Score, 40);
  EXPECT_EQ(CombatRig::plays(SFX::shot), 4);
  auto sparks = r.w.findAllWithTag("Spark");
  ASSERT_EQ(sparks.size(), 4u);
  EXPECT_NEAR(sparks[2]->position().x, 12, 1e-4f);
  EXPECT_NEAR(sparks[2]->rotation(), 30, 1e-4f);
}

}  // namespace
}  // namespace nh::game
