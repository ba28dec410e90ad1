/*
 * Plays the boss's charge pattern at 60 frames per second and checks its timing, aim, limits and
 * return. The countdown opens a charge window at 12 s; 4 s later it re-arms to 13 s, which gives
 * the 17 s between charges. While goforward is set the boss flies left towards the height sampled
 * when the window opened, then goback takes it home, and its idle bobbing is off in both phases.
 * BossRig holds the scene, and ChargeStarts both records charges and serves as the fast-forward
 * that brings a test close to a window.
 */
#include "game/enemies/BossMove.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "game/enemies/MoveBackStop.h"
#include "game/enemies/UpDown.h"
#include "game/enemies/combat_rig.h"

namespace nh::game {
namespace {

using testing::CombatRig;
constexpr float kDt = CombatRig::kDt;

// A boss on the stage canvas (a UI rect, so the anchored x counts from the canvas's
// left edge once BossMove has re-anchored it), with its idle bobbing and the ship.
struct BossRig {
  CombatRig r;
  Entity* ship;
  Entity* boss;
  BossMove* bm;
  UpDown* ud;
  BossRig(float maxSpeed = 5, int fh = 1) {
    r.movePoint({0, 0, 0});
    ship = r.ship({-6, 2, 0});
    boss = r.make("Boss", {6, 0, 0});
    boss->rect().size = {30, 30};
    boss->setPosition({6, 0, 0});
    ud = boss->add<UpDown>();
    ud->distance_movementStart = 100;
    ud->maxMovementu = 1;
    ud->maxMovementd = -1;
    bm = boss->add<BossMove>();
    bm->maxSpeed = maxSpeed;
    bm->fh = fh;
  }
};

// Frames (counted from BossMove's first frame) at which a charge began.
std::vector<int> ChargeStarts(BossRig& b, int frames) {
  std::vector<int> starts;
  bool was = b.bm->goforward;
  for (int f = 1; f <= frames; ++f) {
    b.r.step();
    if (b.bm->goforward && !was) starts.push_back(f);
    was = b.bm->goforward;
  }
  return starts;
}

TEST(BossMove, FirstFrameReanchorsWithoutMovingAndRemembersItsPlace) {
  BossRig b;
  b.r.step();
  EXPECT_NEAR(b.boss->position().x, 6, 1e-4f);
  EXPECT_EQ(b.boss->rect().anchorMin, Vec2(0, 0.5f));
  EXPECT_EQ(b.boss->rect().anchorMax, Vec2(0, 0.5f));
  // World x 6 is 60 canvas units right of the middle, and the middle is 88.89 from the left edge,
  // which gives 148.89.
  EXPECT_NEAR(b.boss->anchoredPosition().x, 60 + 88.89f, 1e-2f) << "measured from the canvas's left edge";
  EXPECT_NEAR(b.bm->initialposx, 6, 1e-4f);
  EXPECT_NEAR(b.bm->playerpos.y, 2, 1e-5f) << "the ship's place on the first frame";
}

TEST(BossMove, ChargesTwelveSecondsInThenEverySeventeen) {
  BossRig b;
  // Fifty seconds hold the charges at about 12, 29 and 46 s and end before a fourth at 63 s.
  std::vector<int> starts = ChargeStarts(b, 60 * 50);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[0], 12 * 60, 2);
  EXPECT_NEAR(starts[1] - starts[0], 17 * 60, 2);
  EXPECT_NEAR(starts[2] - starts[1], 17 * 60, 2);
}

struct ArmCase {
  const char* name;
  int fh;
  std::optional<float> firstChargeSeconds;
};

class BossMoveArming : public ::testing::TestWithParam<ArmCase> {};

// A counter of 1 charges in the first window. With 0 that window passes unused, and the re-arming
// at 16 s sets up the charge 13 s later, at 29 s. With 2 no charge comes within 40 s, although
// both windows fall inside that time.
TEST_P(BossMoveArming, FirstChargeDependsOnTheArmingCounter) {
  const ArmCase& c = GetParam();
  BossRig b(5, c.fh);
  std::vector<int> starts = ChargeStarts(b, 60 * 40);
  if (!c.firstChargeSeconds) {
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(b.boss->position().x, b.bm->initialposx) << "never left its place";
    return;
  }
  ASSERT_FALSE(starts.empty());
  EXPECT_NEAR(starts[0], *c.firstChargeSeconds * 60, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, BossMoveArming,
                         ::testing::Values(ArmCase{"armed", 1, 12.f}, ArmCase{"firstWindowSkipped", 0, 29.f},
                                           ArmCase{"neverCharges", 2, std::nullopt}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(BossMove, ChargeAimsAtTheHeightSampledWhenItBegan) {
  BossRig b;
  // Stops one second short of the window, so the ship's new height is in place before it is
  // sampled. The 62 frames that follow end just after the window has opened at frame 720.
  ChargeStarts(b, 12 * 60 - 60);
  b.ship->setPosition({-6, 2.5f, 0});  // where the ship is when the window opens
  ChargeStarts(b, 62);
  ASSERT_TRUE(b.bm->goforward);
  EXPECT_NEAR(b.bm->playerpos.y, 2.5f, 1e-5f);
  b.ship->setPosition({-6, -3, 0});  // dodging during the charge changes nothing
  const float step = 5 * kDt;
  // The boss climbs in steps of 5/60, about 0.083 units, until it is no longer below the aim, so
  // it can end up to one step too high. The cap keeps a charge that never ends from hanging the
  // test.
  for (int i = 0; i < 150 && b.bm->goforward; ++i) b.r.step();
  EXPECT_NEAR(b.bm->playerpos.y, 2.5f, 1e-5f);
  EXPECT_GE(b.boss->position().y, 2.5f - 1e-4f);
  EXPECT_LE(b.boss->position().y, 2.5f + step + 1e-4f) << "settles within one step above the aim";
}

TEST(BossMove, ChargeAtAShipAboveTheCeilingSteersOnlyToTheCeiling) {
  BossRig b;
  b.bm->aimCeiling = 1.5f;
  ChargeStarts(b, 12 * 60 - 60);
  b.ship->setPosition({-6, 4, 0});  // up under the HUD when the window opens
  float top = -1e9f;
  // Follows the highest point through the rest of the wait and the whole climb. The ceiling limits
  // only the steering: playerpos keeps the ship's real height of 4, while the boss stays within a
  // step of 1.5.
  for (int i = 0; i < 62 + 150; ++i) {
    b.r.step();
    top = std::max(top, b.boss->position().y);
  }
  EXPECT_NEAR(b.bm->playerpos.y, 4, 1e-5f) << "the aim is still the ship's";
  EXPECT_LE(top, 1.5f + 5 * kDt + 1e-4f);
  EXPECT_GE(top, 1.5f - 1e-4f) << "it did climb to the ceiling";
}

TEST(BossMove, NoShipWhenTheWindowOpensKeepsTheLastAim) {
  BossRig b;
  b.r.step();  // first frame samples y = 2
  b.r.w.destroy(b.ship);
  ChargeStarts(b, 12 * 60 + 5);
  EXPECT_TRUE(b.bm->goforward);
  // The sample is spent even though there was no ship to read, so a ship appearing later in this
  // window would not change the aim.
  EXPECT_EQ(b.bm->th, 0) << "the window's one sample is used up";
  EXPECT_NEAR(b.bm->playerpos.y, 2, 1e-5f);
}

TEST(BossMove, ChargeStopsAtTheLeftLimitThenReturnsAndBobsAgain) {
  BossRig b;
  ChargeStarts(b, 12 * 60 + 5);
  ASSERT_TRUE(b.bm->goforward);
  EXPECT_FALSE(b.ud->enabled()) << "no bobbing during a charge";
  int frames = 0;
  // At 5 units per second the left limit ends the charge, well before the 4 s window closes. The
  // limit is in anchored canvas units, ten to a world unit, hence the factor 10 in the checks.
  while (b.bm->goforward && frames < 600) { b.r.step(); ++frames; }
  // The frame that ends the charge already takes the first step back (0.83 canvas units).
  EXPECT_LE(b.boss->anchoredPosition().x, b.bm->MaxMoveForward + 5 * kDt * 10 + 1e-3f);
  EXPECT_GT(b.boss->anchoredPosition().x, b.bm->MaxMoveForward - 5 * kDt * 10);
  EXPECT_LT(frames, 4 * 60) << "the limit came before the window closed";
  EXPECT_TRUE(b.bm->goback);
  EXPECT_FALSE(b.ud->enabled());
  frames = 0;
  while (b.bm->goback && frames < 1200) { b.r.step(); ++frames; }
  EXPECT_FALSE(b.bm->goback);
  EXPECT_TRUE(b.ud->enabled());
  // The way back ends on the first frame at or beyond the starting x, so the boss may rest up to
  // one step to the right of it.
  EXPECT_GE(b.boss->position().x, b.bm->initialposx);
  EXPECT_LT(b.boss->position().x, b.bm->initialposx + 5 * kDt + 1e-4f);
}

TEST(BossMove, ReArmingEndsASlowChargeOnTheNextFrame) {
  // At 0.5 units per second the boss covers only about 20 canvas units in the 4 s window and
  // cannot reach the left limit, which leaves re-arming as the only thing that ends the charge.
  BossRig b(0.5f);
  ChargeStarts(b, 12 * 60 + 5);
  ASSERT_TRUE(b.bm->goforward);
  float last = b.bm->timer;
  int frames = 0;
  // The timer only counts down between re-armings, so the first frame on which it rises is the one
  // that set it to 13.
  while (!(b.bm->timer > last) && frames < 600) {
    last = b.bm->timer;
    b.r.step();
    ++frames;
  }
  ASSERT_FLOAT_EQ(b.bm->timer, 13) << "re-armed this frame";
  EXPECT_NEAR(12 * 60 + 5 + frames, 16 * 60, 2) << "4 s after the window opened";
  EXPECT_TRUE(b.bm->goforward) << "still charging in the frame of re-arming";
  EXPECT_GT(b.boss->anchoredPosition().x, b.bm->MaxMoveForward);
  EXPECT_EQ(b.bm->fh, 1);
  EXPECT_EQ(b.bm->th, 1);
  b.r.step();
  EXPECT_FALSE(b.bm->goforward);
  EXPECT_TRUE(b.bm->goback);
}

TEST(BossMove, PausedFreezesTimerAndPlace) {
  BossRig b;
  b.r.step(30);
  b.r.w.setTimeScale(0);
  const float t = b.bm->timer;
  const Vec3 p = b.boss->position();
  // Twenty seconds of frames would run past the 12 s window if the pattern ignored the time scale.
  b.r.step(60 * 20);
  EXPECT_EQ(b.bm->timer, t);
  EXPECT_EQ(b.boss->position(), p);
}

TEST(BossMove, MoveBackStopBringsTheBossInAndStartsThePatternThere) {
  CombatRig r;
  r.movePoint({0, 0, 0});
  r.ship({-6, 0, 0});
  Entity* boss = r.make("Boss", {10, 0, 0});
  boss->rect().size = {30, 30};
  boss->setPosition({10, 0, 0});
  boss->add<MoveBackStop>()->maxMove = 4;
  auto* bm = boss->add<BossMove>();
  // Switched off by hand, as in the shipped boss template, so that MoveBackStop has something to
  // switch on when it arrives.
  bm->setEnabled(false);
  r.step(60 * 3);
  ASSERT_TRUE(bm->enabled());
  EXPECT_NEAR(bm->initialposx, 4, 5 * kDt + 1e-4f) << "its first frame came when it had arrived";
  // Had the countdown begun at creation, only about 9 s would be left after these 3 s.
  EXPECT_GT(bm->timer, 12 - 2.f) << "the countdown started on arrival, not at creation";
}

}  // namespace
}  // namespace nh::game
