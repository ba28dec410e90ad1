/*
 * Checks two weapon behaviours in a small combat world: a gun on an escort that fires at a fixed
 * interval while the button is held, and a player shot that vanishes on contact and leaves effects
 * that depend on what it met. The gun reads the static PlayerShooting::firee and puts its shots
 * under the canvas, not under the escort. For the shot, the trigger hook is called directly and
 * the results are read after the next step.
 */
#include <vector>

#include "game/enemies/combat_rig.h"
#include "game/player/PlayerShooting.h"
#include "game/weapons/BullDamageHandler.h"
#include "game/weapons/CanonShoot.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// ---- CanonShoot ----

TEST(CanonShoot, FiresWhileTheButtonIsHeldEveryFourTenths) {
  CombatRig r;
  Entity* escort = r.make("Escort", {2, 1, 0});
  escort->setRotation(90);
  auto* gun = escort->add<CanonShoot>();
  gun->bulletPrefab = {"combat/shot"};
  constexpr float dt = 1.0f / 64;
  r.step(64, dt);
  EXPECT_EQ(r.count("Shot"), 0u) << "button released";
  EXPECT_LT(gun->cooldownTimer, -0.9f) << "the timer runs anyway";
  // The timer is far below 0 by now, so the first held frame fires at once. Each later shot needs
  // 26 whole frames, since 25 frames are only about 0.39 s: 1, 27, 53, and the next would be 79.
  PlayerShooting::firee = true;
  std::vector<int> frames;
  for (int f = 1; f <= 64; ++f) {
    size_t before = r.count("Shot");
    r.step(1, dt);
    if (r.count("Shot") > before) frames.push_back(f);
  }
  // At once, then 0.4 s later: 0.4 s is 25.6 frames of 1/64 s, so the 27th frame after.
  EXPECT_EQ(frames, (std::vector<int>{1, 27, 53}));
  Entity* shot = r.first("Shot");
  EXPECT_NEAR(shot->position().x, 2, 1e-4f) << "(0.5, 0) turned by the escort's 90 degrees";
  EXPECT_NEAR(shot->position().y, 1.5f, 1e-4f);
  EXPECT_NEAR(shot->rotation(), 90, 1e-4f);
  EXPECT_EQ(shot->parent(), r.canvas);
  PlayerShooting::firee = false;
  // Another second would bring two more shots if the button were held; released, it must add none.
  r.step(64, dt);
  EXPECT_EQ(r.count("Shot"), 3u);
}

// ---- BullDamageHandler ----

struct ShotCase {
  const char* name;
  bool shurli;
  const char* otherTag;
  size_t sparks, bangs;
  int hitSounds, bangSounds;
};

class ShotContact : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ShotContact, AnyContactRemovesTheShot) {
  const ShotCase& c = GetParam();
  CombatRig r;
  Entity* e = r.make("PlayerShot", {3, -1, 0});
  auto* h = e->add<BullDamageHandler>();
  h->BullCrash = {"combat/spark"};
  h->Bang = {"combat/bang"};
  h->isShurli = c.shurli;
  EntityRef shot = e;
  r.step();
  Collider& other = r.striker(c.otherTag);
  h->onTrigger(other);
  r.step();
  EXPECT_FALSE(shot);
  EXPECT_EQ(r.count("Spark"), c.sparks);
  EXPECT_EQ(r.count("Bang"), c.bangs);
  EXPECT_EQ(CombatRig::plays(SFX::shot), c.hitSounds);
  EXPECT_EQ(CombatRig::plays(SFX::bang), c.bangSounds);
  EXPECT_TRUE(other.entity().alive()) << "what it hit is left to its own behaviours";
  for (const char* tag : {"Spark", "Bang"})
    if (Entity* fx = r.first(tag)) { EXPECT_NEAR(fx->position().x, 3, 1e-4f) << "at the shot"; }
}

// The spark and the hit sound come only with an enemy bullet. isShurli adds a bang and its sound
// in both cases that set it, so shurliOnEnemyBullet expects all four.
INSTANTIATE_TEST_SUITE_P(Cases, ShotContact,
                         ::testing::Values(ShotCase{"enemyBullet", false, "EnemyBull", 1, 0, 1, 0},
                                           ShotCase{"enemy", false, "Enemy", 0, 0, 0, 0},
                                           ShotCase{"pickup", false, "BombsPickup", 0, 0, 0, 0},
                                           ShotCase{"shurliOnEnemyBullet", true, "EnemyBull", 1, 1, 1, 1},
                                           ShotCase{"shurliOnEnemy", true, "Enemy", 0, 1, 0, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::game
