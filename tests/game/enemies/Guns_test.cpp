/*
 * Checks when the two enemy guns fire, where their bullets start and which layer they get, and how
 * a turret turns towards the ship. GunRig places one gun at the origin, and the typed tests run
 * the shared timer and range rules on both gun types; separate tests cover muzzle, sound and
 * layer. The guns look for the ship while running, so a test may add, remove or replace it between
 * steps. The turret tests compare angles through DeltaAngle, since 180 and -180 are the same
 * heading.
 */
#include <cmath>
#include <vector>

#include "game/enemies/EnemyShooting.h"
#include "game/enemies/FacesPlayer.h"
#include "game/enemies/combat_rig.h"
#include "game/enemies/topShoot.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// Both guns share the firing rule; the typed tests run each table on both.
template <class Gun>
struct GunRig {
  // Each rig owns its world, so a loop that builds one per case starts without bullets or ships
  // from the case before.
  CombatRig r;
  Entity* shooter;
  Gun* gun;
  explicit GunRig(int distance, float fireDelay = 0.8f) {
    shooter = r.make("Gun", {0, 0, 0});
    shooter->setLayer(13);
    gun = shooter->template add<Gun>();
    gun->bulletPrefab = {"combat/bullet"};
    gun->distance = distance;
    gun->fireDelay = fireDelay;
  }
  // Counts bullets by tag in the whole world, so it gives the shots so far only while no bullet
  // has been removed.
  size_t bullets() const { return r.count("EnemyBull"); }
};

template <class Gun>
class Guns : public ::testing::Test {};
using GunTypes = ::testing::Types<EnemyShooting, topShoot>;
TYPED_TEST_SUITE(Guns, GunTypes);

struct RangeCase {
  const char* name;
  int distance;
  bool hasShip;
  // The gun sits at the origin, so the length of this vector is the distance tested, depth
  // included: {0, 0, 5} is exactly 5 away and out of range.
  Vec3 ship;
  bool fires;
};

// The comparison is strict. {3, 4, 0} is exactly 5 away and is not shot at, {2.99, 4, 0} is about
// 4.994 away and is. A range of 0 can never be met, as no distance is below zero.
TYPED_TEST(Guns, FiresOnlyWhileTheShipIsStrictlyInRange) {
  const RangeCase cases[] = {
      {"defaultRangeNeverFires", 0, true, {0.1f, 0, 0}, false},
      {"exactlyAtRange", 5, true, {3, 4, 0}, false},
      {"justInside", 5, true, {2.99f, 4, 0}, true},
      {"far", 5, true, {-9, 0, 0}, false},
      {"farInDepth", 5, true, {0, 0, 5}, false},
      {"noShip", 5, false, {}, false},
  };
  for (const RangeCase& c : cases) {
    GunRig<TypeParam> g(c.distance);
    if (c.hasShip) g.r.ship(c.ship);
    g.r.step(3);
    // Three frames are far shorter than the 0.8 s delay, so a gun in range fires once and not
    // three times.
    EXPECT_EQ(g.bullets(), c.fires ? 1u : 0u) << c.name;
  }
}

TYPED_TEST(Guns, OvershootOfTheTimerIsLost) {
  // 0.3 s frames, 0.8 s delay: the timer reads 0.5, 0.2, -0.1, so every third frame.
  GunRig<TypeParam> g(10, 0.8f);
  g.r.ship({-3, 0, 0});
  std::vector<int> shotFrames;
  // Holds the timer after each frame, counted from zero: timers[0] is the 0.8 set by the shot on
  // frame 1, and timers[3] belongs to frame 4, where -0.1 triggered the next shot.
  std::vector<float> timers;
  for (int f = 1; f <= 10; ++f) {
    size_t before = g.bullets();
    g.r.step(1, 0.3f);
    timers.push_back(g.gun->cooldownTimer);
    if (g.bullets() > before) shotFrames.push_back(f);
  }
  EXPECT_EQ(shotFrames, (std::vector<int>{1, 4, 7, 10}));
  EXPECT_NEAR(timers[1], 0.5f, 1e-5f);
  EXPECT_NEAR(timers[2], 0.2f, 1e-5f);
  EXPECT_NEAR(timers[3], 0.8f, 1e-5f) << "reset to the delay, not to delay - 0.1";
}

TYPED_TEST(Guns, TimerRunsDownWithoutAShipAndTheNextShipIsShotAtOnce) {
  GunRig<TypeParam> g(10, 0.8f);
  g.gun->cooldownTimer = 0.5f;
  // Sixty frames are one second, so the timer goes from 0.5 to about -0.5. It is not held at zero,
  // and the time spent below zero earns no extra shots.
  g.r.step(60);
  EXPECT_LT(g.gun->cooldownTimer, -0.4f) << "kept running with no ship";
  EXPECT_EQ(g.bullets(), 0u);
  g.r.ship({4, 0, 0});
  g.r.step();
  EXPECT_EQ(g.bullets(), 1u);
  EXPECT_FLOAT_EQ(g.gun->cooldownTimer, 0.8f);
}

TYPED_TEST(Guns, PausedGunFiresItsReadyShotThenNoMore) {
  GunRig<TypeParam> g(10, 0.8f);
  g.r.ship({4, 0, 0});
  // With no time passing the timer cannot run down. The gun starts out ready and fires on the
  // first frame, then the reset to 0.8 blocks it for the other 99.
  g.r.w.setTimeScale(0);
  g.r.step(100);
  EXPECT_EQ(g.bullets(), 1u);
  EXPECT_FLOAT_EQ(g.gun->cooldownTimer, 0.8f);
}

TYPED_TEST(Guns, ReplacedShipIsFoundAgain) {
  GunRig<TypeParam> g(10, 0.5f);
  Entity* first = g.r.ship({4, 0, 0});
  g.r.step();
  EXPECT_EQ(g.gun->player.get(), first);
  g.r.w.destroy(first);
  // One second is twice the 0.5 s delay, so the gun is ready again but has nothing to shoot at.
  // The second bullet can therefore only come from finding the new ship.
  g.r.step(60);
  Entity* second = g.r.ship({-4, 0, 0});
  g.r.step();
  EXPECT_EQ(g.gun->player.get(), second);
  EXPECT_EQ(g.bullets(), 2u);
}

// ---- muzzle, sound and layer: where the two guns differ ----

TEST(EnemyShooting, MuzzleTurnsWithTheEnemyAndTheBulletTakesItsLayerAtTheShot) {
  GunRig<EnemyShooting> g(10, 0.5f);
  g.shooter->setPosition({1, 2, 0});
  g.shooter->setRotation(90);
  g.r.ship({-3, 2, 0});
  g.r.step();
  ASSERT_EQ(g.bullets(), 1u) << g.r.errors();
  Entity* b = g.r.first("EnemyBull");
  EXPECT_NEAR(b->position().x, 1, 1e-4f) << "(0.5, 0) turned by 90 degrees";
  EXPECT_NEAR(b->position().y, 2.5f, 1e-4f);
  EXPECT_NEAR(b->rotation(), 90, 1e-4f);
  EXPECT_EQ(b->parent(), g.r.canvas);
  EXPECT_EQ(b->layer(), 13);
  g.shooter->setLayer(7);
  // Thirty-one frames are about 0.517 s, just past the 0.5 s delay: enough for exactly one more
  // shot, with a frame to spare for rounding.
  g.r.step(31);
  auto all = g.r.w.findAllWithTag("EnemyBull");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->layer(), 7) << "the shooter's layer at the moment of the shot";
}

// FireR wins when both switches are on, and with neither the bullet still leaves. The play counts
// are static, yet each case expects them from zero, which is why every case builds its own rig.
TEST(EnemyShooting, SoundSwitches) {
  struct Case { const char* name; bool r, s; int rPlays, sPlays; };
  const Case cases[] = {{"R", true, false, 1, 0}, {"S", false, true, 0, 1}, {"bothPlaysR", true, true, 1, 0},
                        {"neitherIsSilent", false, false, 0, 0}};
  for (const Case& c : cases) {
    GunRig<EnemyShooting> g(10);
    g.gun->FireR = c.r;
    g.gun->FireS = c.s;
    g.r.ship({2, 0, 0});
    g.r.step();
    EXPECT_EQ(g.bullets(), 1u) << c.name;
    EXPECT_EQ(CombatRig::plays(SFX::enemyfireR), c.rPlays) << c.name;
    EXPECT_EQ(CombatRig::plays(SFX::enemyfireS), c.sPlays) << c.name;
  }
}

// The muzzle lies half a unit along local up, so a turn of -90 puts it at (0.5, 0). The layer is
// stored in bulletLayer on the first frame, and changing the shooter's layer to 4 afterwards
// leaves the second bullet on 13.
TEST(topShoot, FiresAlongLocalUpWithTheRSoundOnItsFirstFrameLayer) {
  GunRig<topShoot> g(10, 0.5f);
  g.shooter->setRotation(-90);  // local +y points right
  g.r.ship({3, 0, 0});
  g.r.step();
  EXPECT_EQ(g.gun->bulletLayer, 13);
  ASSERT_EQ(g.bullets(), 1u);
  Entity* b = g.r.first("EnemyBull");
  EXPECT_NEAR(b->position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(b->position().y, 0, 1e-4f);
  EXPECT_NEAR(b->rotation(), -90, 1e-4f);
  EXPECT_EQ(CombatRig::plays(SFX::enemyfireR), 1);
  EXPECT_EQ(CombatRig::plays(SFX::enemyfireS), 0);
  g.shooter->setLayer(4);
  g.r.step(31);
  auto all = g.r.w.findAllWithTag("EnemyBull");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->layer(), 13) << "the layer as it was on the first frame";
}

// ---- FacesPlayer ----

struct AimCase {
  const char* name;
  Vec3 ship;  // the turret sits at (1, 1)
  // The heading to the ship less 90 degrees, because local up is what points. For "upperLeft" the
  // offset is (-1, 1), a heading of 135, so 45. With no offset the heading counts as 0, which
  // gives -90.
  float angle;
};

class FacesPlayerAim : public ::testing::TestWithParam<AimCase> {};

TEST_P(FacesPlayerAim, PointsLocalUpAtTheShip) {
  const AimCase& c = GetParam();
  CombatRig r;
  Entity* turret = r.make("Turret", {1, 1, 0});
  // Over 1,600 degrees a frame, more than any turn needs, so one step reaches the target and only
  // the aim is tested.
  turret->add<FacesPlayer>()->rotSpeed = 1e5f;
  r.ship(c.ship);
  r.step();
  EXPECT_NEAR(DeltaAngle(turret->rotation(), c.angle), 0, 1e-3f) << turret->rotation();
}

INSTANTIATE_TEST_SUITE_P(Cases, FacesPlayerAim,
                         ::testing::Values(AimCase{"above", {1, 4, 0}, 0}, AimCase{"left", {-3, 1, 0}, 90},
                                           AimCase{"right", {5, 1, 0}, -90}, AimCase{"below", {1, -2, 0}, 180},
                                           AimCase{"upperLeft", {0, 2, 0}, 45},
                                           AimCase{"samePlaceAimsRight", {1, 1, 0}, -90},
                                           AimCase{"depthIgnored", {1, 4, 9}, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(FacesPlayer, TurnsAtMostRotSpeedAlongTheShorterWay) {
  struct Case { const char* name; float start; Vec3 ship; float firstFrame; };
  // The default speed of 80 degrees per second over one frame, about 1.33 degrees.
  const float step = 80.f / 60.f;
  const Case cases[] = {{"rightIsClockwise", 0, {5, 0, 0}, -step},
                        {"leftIsAnticlockwise", 0, {-5, 0, 0}, step},
                        {"acrossTheSeam", 170, {0.868f, -4.924f, 0}, 170 + step}};
  for (const Case& c : cases) {
    CombatRig r;
    Entity* turret = r.make("Turret");
    turret->setRotation(c.start);
    turret->add<FacesPlayer>();
    r.ship(c.ship);
    r.step();
    EXPECT_NEAR(DeltaAngle(c.firstFrame, turret->rotation()), 0, 1e-3f) << c.name;
  }
}

// 180 / 80 = 2.25 s, or 135 frames. After 132 frames about 4 degrees are left, after 138 none. The
// absolute value is needed because at exactly half a turn either direction is as short.
TEST(FacesPlayer, HalfATurnTakesTwoAndAQuarterSeconds) {
  CombatRig r;
  Entity* turret = r.make("Turret");
  turret->setRotation(0);  // looking up
  turret->add<FacesPlayer>();
  r.ship({0, -5, 0});       // straight below: 180 away
  r.step(132);              // 2.2 s
  EXPECT_GT(std::fabs(DeltaAngle(turret->rotation(), 180)), 3);
  r.step(6);                // 2.3 s
  EXPECT_NEAR(DeltaAngle(turret->rotation(), 180), 0, 1e-3f);
  r.step(30);
  EXPECT_NEAR(DeltaAngle(turret->rotation(), 180), 0, 1e-3f) << "never past the target";
}

TEST(FacesPlayer, HoldsWithoutAShipOrWhilePaused) {
  CombatRig r;
  Entity* turret = r.make("Turret");
  turret->setRotation(33);
  turret->add<FacesPlayer>();
  r.step(20);
  EXPECT_FLOAT_EQ(turret->rotation(), 33);
  r.ship({5, 0, 0});
  r.w.setTimeScale(0);
  r.step(20);
  EXPECT_FLOAT_EQ(turret->rotation(), 33);
}

}  // namespace
}  // namespace nh::game
