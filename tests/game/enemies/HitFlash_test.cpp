/*
 * Checks the flash on the shipped enemy templates by comparing a surviving hit with a killing hit
 * and with no hit at all. Each test lets the enemy run for two frames, strikes it through
 * whichever damage handler it carries, and steps once so that HitFlash can react. The result is
 * read from the enemy's Tween, while the sprite's own colour and the hit points must be unaffected
 * by the flash.
 */
#include "game/enemies/HitFlash.h"

#include "engine/render/effects.h"
#include "engine/render/renderers.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/DamageHandler2.h"
#include "game/enemies/combat_rig.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// The shipped enemies: a hit that leaves one alive flashes it for a few frames; the
// killing hit, or no hit, does not. The flash is drawing only.
struct FlashCase {
  const char* name;
  const char* path;
  int hits;        // contacts in one frame
  bool flashes;
  // Whether the entity still exists, not whether it has health left: the tank hit five times is a
  // wreck that stays, so it survives without a flash.
  bool survives;
};

class HitFlashOnShippedEnemies : public ::testing::TestWithParam<FlashCase> {};

// Expects one of the two handlers to be present; an enemy with neither would end in a null pointer
// here.
int HealthOf(Entity* e) {
  if (auto* d = e->get<DamageHandler>()) return d->health;
  return e->get<DamageHandler2>()->health;
}

TEST_P(HitFlashOnShippedEnemies, FlashesWhenAHitLeavesItAlive) {
  const FlashCase& c = GetParam();
  CombatRig r;
  r.ship({-6, 0, 0});
  Entity* enemy = r.w.instantiate(TemplateRef{c.path}, {3, 0, 0}, 0, r.canvas);
  ASSERT_NE(enemy, nullptr) << r.errors();
  EntityRef alive = enemy;
  r.step(2);  // awake: its local x of 30 is inside the activation line
  auto* tween = enemy->get<Tween>();
  ASSERT_NE(tween, nullptr);
  ASSERT_NE(enemy->get<HitFlash>(), nullptr);
  const Color colour = enemy->get<SpriteRenderer>()->color;
  // Taken from the template, so the check below compares a difference and the table need not know
  // any enemy's starting health.
  const int before = HealthOf(enemy);
  Collider& shot = r.striker("PlayerShot", {2, 0, 0});
  for (int i = 0; i < c.hits; ++i) {
    if (auto* d = enemy->get<DamageHandler>()) d->onTrigger(shot);
    else enemy->get<DamageHandler2>()->onTrigger(shot);
  }
  r.step();
  EXPECT_EQ(bool(alive), c.survives);
  // A killed enemy takes its components with it, so enemy and tween must not be touched after this
  // point.
  if (!alive) return;
  EXPECT_EQ(HealthOf(enemy), before - c.hits) << "the flash takes nothing from the hit points";
  EXPECT_EQ(tween->playing(), c.flashes);
  EXPECT_EQ(tween->drawFlash().a > 0.4f, c.flashes) << "white-hot in the frame of the hit";
  EXPECT_EQ(enemy->get<SpriteRenderer>()->color, colour) << "drawing only";
  // Eight frames are about 0.13 s, by which time the tween must have stopped and its flash faded
  // to nothing.
  r.step(8);
  EXPECT_FALSE(tween->playing()) << "a few frames, then gone";
  EXPECT_FLOAT_EQ(tween->drawFlash().a, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, HitFlashOnShippedEnemies,
    ::testing::Values(FlashCase{"bobberHit", "enemies/bobber", 1, true, true},
                      FlashCase{"bobberUntouched", "enemies/bobber", 0, false, true},
                      FlashCase{"bobberKilled", "enemies/bobber", 3, false, false},
                      FlashCase{"turretHit", "enemies/turret", 2, true, true},
                      FlashCase{"diverHit", "enemies/diver", 1, true, true},
                      FlashCase{"tankHit", "enemies/tank", 1, true, true},
                      FlashCase{"tankWrecked", "enemies/tank", 5, false, true},
                      FlashCase{"bossHit", "enemies/boss", 1, true, true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(HitFlash, AHitOnTheNextFrameFlashesAgainFromTheStart) {
  CombatRig r;
  r.ship({-6, 0, 0});
  Entity* bobber = r.w.instantiate(TemplateRef{"enemies/bobber"}, {3, 0, 0}, 0, r.canvas);
  ASSERT_NE(bobber, nullptr) << r.errors();
  r.step(2);
  auto* dh = bobber->get<DamageHandler>();
  Collider& shot = r.striker("PlayerShot", {2, 0, 0});
  dh->onTrigger(shot);
  r.step(3);
  // Sampled three frames in, when the first flash has already lost strength. A second hit that
  // merely let the old flash run on would give a lower value, not a higher one.
  const float fading = bobber->get<Tween>()->drawFlash().a;
  dh->onTrigger(shot);
  r.step();
  EXPECT_GT(bobber->get<Tween>()->drawFlash().a, fading);
  // The stored health has followed both hits down to 1, so the next drop would again be measured
  // from the current value.
  EXPECT_EQ(bobber->get<HitFlash>()->lastHealth, 1);
}

}  // namespace
}  // namespace nh::game
