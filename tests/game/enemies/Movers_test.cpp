/*
 * Checks how enemies move, frame by frame, against speed times frame time. The constant movers are
 * run for one second; the height movers, MoveBackStop and UpDown measure their distance to a
 * MovePoint and stay put until one exists. Expected positions are worked out from the frame length
 * in kDt and the components' default speeds, so changing a default means changing the numbers
 * here. Distances include depth, and turning points and overshoot are tested to within a single
 * step.
 */
#include <functional>

#include "game/enemies/BossMove.h"
#include "game/enemies/MoveBack.h"
#include "game/enemies/MoveBackStop.h"
#include "game/enemies/MoveDown.h"
#include "game/enemies/MoveForward.h"
#include "game/enemies/MoveUp.h"
#include "game/enemies/UpDown.h"
#include "game/enemies/combat_rig.h"
#include "game/enemies/topMoveForward.h"

namespace nh::game {
namespace {

using testing::CombatRig;
constexpr float kDt = CombatRig::kDt;

// ---- constant movers ----

struct ConstCase {
  const char* name;
  // A function instead of a type, so one table can hold different components and also set their
  // speed.
  std::function<void(Entity*)> attach;
  float rotation;
  Vec3 perSecond;
};

class ConstantMovers : public ::testing::TestWithParam<ConstCase> {};

TEST_P(ConstantMovers, MoveBySpeedTimesFrameTime) {
  const ConstCase& c = GetParam();
  CombatRig r;
  Entity* e = r.make("Mover", {1, 2, 3});
  e->setRotation(c.rotation);
  c.attach(e);
  // Sixty frames make one second, so the distance covered equals perSecond with no further sums.
  r.step(60);
  const Vec3 p = e->position();
  EXPECT_NEAR(p.x, 1 + c.perSecond.x, 1e-3f);
  EXPECT_NEAR(p.y, 2 + c.perSecond.y, 1e-3f);
  EXPECT_NEAR(p.z, 3, 1e-5f);
  r.w.setTimeScale(0);
  r.step(30);
  EXPECT_EQ(e->position(), p) << "paused: no movement";
}

// MoveBack and MoveForward keep to the world's x axis whatever the rotation, while topMoveForward
// follows local up. At speed 2 and 45 degrees that is (-2 sin 45, 2 cos 45), about (-1.414,
// 1.414).
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstantMovers,
    ::testing::Values(ConstCase{"back", [](Entity* e) { e->add<MoveBack>(); }, 0, {-1.5f, 0, 0}},
                      ConstCase{"backIgnoresRotation", [](Entity* e) { e->add<MoveBack>(); }, 90, {-1.5f, 0, 0}},
                      ConstCase{"forward", [](Entity* e) { e->add<MoveForward>(); }, 0, {5, 0, 0}},
                      ConstCase{"forwardFast", [](Entity* e) { e->add<MoveForward>()->maxSpeed = 9; }, 30, {9, 0, 0}},
                      ConstCase{"topUnturned", [](Entity* e) { e->add<topMoveForward>(); }, 0, {0, 5, 0}},
                      ConstCase{"topTurnedLeft", [](Entity* e) { e->add<topMoveForward>(); }, 90, {-5, 0, 0}},
                      ConstCase{"topTurnedRight", [](Entity* e) { e->add<topMoveForward>(); }, -90, {5, 0, 0}},
                      ConstCase{"topDiagonal", [](Entity* e) { e->add<topMoveForward>()->maxSpeed = 2; }, 45,
                                {-1.41421f, 1.41421f, 0}}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- MoveDown / MoveUp ----

struct HeightCase {
  const char* name;
  bool up;
  float startY;
  float maxMovement;
  Vec3 ref;  // the MovePoint; z counts in the distance
  bool hasRef;
  bool moves;
};

class HeightMovers : public ::testing::TestWithParam<HeightCase> {};

// Movement needs both conditions: the mover is short of its height, and the reference is nearer
// than 6. The height is checked before a step and not after it, so the last step may overshoot.
TEST_P(HeightMovers, MoveOnlyShortOfTheHeightAndNearTheReference) {
  const HeightCase& c = GetParam();
  CombatRig r;
  if (c.hasRef) r.movePoint(c.ref);
  Entity* e = r.root("Mover", {0, c.startY, 0});
  // Matches the default speed of both movers, which is not set on them here.
  float speed = 1.5f;
  if (c.up) {
    auto* m = e->add<MoveUp>();
    m->maxMovement = c.maxMovement;
  } else {
    auto* m = e->add<MoveDown>();
    m->maxMovement = c.maxMovement;
  }
  const float step = speed * kDt;
  // One frame on its own shows the direction and the exact step; the long run afterwards shows
  // where the movement ends.
  r.step(1);
  if (!c.moves) {
    r.step(300);
    EXPECT_FLOAT_EQ(e->position().y, c.startY);
    return;
  }
  EXPECT_NEAR(e->position().y, c.startY + (c.up ? step : -step), 1e-5f);
  // For "downToHeight" 1.49 units at 0.025 a step take 60 steps and end near 0.5, just under 0.51.
  // "upToHeight" needs 130 steps, so 300 frames leave time to show that it then holds.
  r.step(300);
  const float y = e->position().y;
  if (c.up) {
    EXPECT_GE(y, c.maxMovement);
    EXPECT_LT(y, c.maxMovement + step) << "overshoot by less than one step";
  } else {
    EXPECT_LE(y, c.maxMovement);
    EXPECT_GT(y, c.maxMovement - step) << "overshoot by less than one step";
  }
  EXPECT_FLOAT_EQ(e->position().x, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeightMovers,
    ::testing::Values(HeightCase{"downToHeight", false, 2, 0.51f, {0, 0, 0}, true, true},
                      HeightCase{"downStartsAtHeight", false, 0.5f, 0.5f, {0, 0, 0}, true, false},
                      HeightCase{"downStartsBelow", false, -1, 0.5f, {0, 0, 0}, true, false},
                      HeightCase{"downReferenceFar", false, 2, 0.5f, {7, 2, 0}, true, false},
                      HeightCase{"downReferenceExactlyAtStartDistance", false, 2, 0.5f, {6, 2, 0}, true, false},
                      HeightCase{"downReferenceFarInDepth", false, 2, 0.5f, {0, 2, 6.5f}, true, false},
                      HeightCase{"downNoReference", false, 2, 0.5f, {}, false, false},
                      HeightCase{"downAtHeightNoReference", false, 0, 0.5f, {}, false, false},
                      HeightCase{"upToHeight", true, -2, 1.23f, {0, 0, 0}, true, true},
                      HeightCase{"upDefaultHeightStartAbove", true, 0.3f, 0, {0, 0, 0}, true, false},
                      HeightCase{"upReferenceFar", true, -2, 1, {0, 5, 0}, true, false}),
    [](const auto& i) { return std::string(i.param.name); });

// The reference starts about 10.2 away and is moved to about 3.6. The mover must go on measuring
// every frame while it waits, or it would never notice.
TEST(MoveDown, StartsOnceTheReferenceComesNear) {
  CombatRig r;
  Entity* ref = r.movePoint({10, 0, 0});
  Entity* e = r.make("Mover", {0, 2, 0});
  e->add<MoveDown>()->maxMovement = -3;
  r.step(10);
  EXPECT_FLOAT_EQ(e->position().y, 2);
  ref->setPosition({3, 0, 0});
  r.step(1);
  EXPECT_NEAR(e->position().y, 2 - 1.5f * kDt, 1e-5f);
}

// ---- MoveBackStop ----

struct StopRig {
  CombatRig r;
  Entity* ref;
  Entity* boss;
  MoveBackStop* mbs;
  BossMove* bm;
  // BossMove starts disabled, so finding it enabled later proves that MoveBackStop did it. Without
  // it the pointer stays null, and tests built that way must not use it.
  StopRig(float startX, float maxMove, bool withBossMove = true) {
    ref = r.movePoint({0, 0, 0});
    boss = r.root("Boss", {startX, 0, 0});
    mbs = boss->add<MoveBackStop>();
    mbs->maxMove = maxMove;
    bm = nullptr;
    if (withBossMove) {
      bm = boss->add<BossMove>();
      bm->setEnabled(false);
    }
  }
};

TEST(MoveBackStop, PullsLeftUntilWithinReachThenSwitchesBossMoveOn) {
  StopRig s(10, 3);
  const float step = 5 * kDt;
  int frames = 0;
  float before = 0;
  // The cap of 200 frames ends the loop if the boss never arrives; the assertion after it then
  // reports the failure.
  while (!s.bm->enabled() && frames < 200) {
    before = s.boss->position().x;
    s.r.step();
    ++frames;
    // A frame that starts out of reach moves and leaves BossMove off; the first one
    // that starts within reach switches it on and does not move.
    EXPECT_EQ(s.bm->enabled(), before <= 3) << "frame " << frames;
    if (before > 3) { EXPECT_NEAR(s.boss->position().x, before - step, 1e-5f); }
    else { EXPECT_FLOAT_EQ(s.boss->position().x, before); }
  }
  ASSERT_TRUE(s.bm->enabled());
  // 7 units at 5 per second: 84 steps, give or take rounding, then the switching frame.
  EXPECT_NEAR(frames, 85, 1);
  // The last moving frame began above 3, so the resting place cannot be more than one step below
  // it.
  EXPECT_GT(before, 3 - step - 1e-4f);
  s.bm->setEnabled(false);
  s.r.step(30);
  EXPECT_FLOAT_EQ(s.boss->position().x, before) << "arrived: holds";
  EXPECT_TRUE(s.bm->enabled()) << "switched on again every frame within reach";
}

// With a reach of 0 only an exact hit would count. Steps of about 0.083 from 1.01 jump over zero,
// and beyond it the distance grows again, so the boss ends near -3.99 after one second.
TEST(MoveBackStop, DefaultReachNeverArrivesAndPassesTheReference) {
  StopRig s(1.01f, 0);
  s.r.step(60);
  EXPECT_NEAR(s.boss->position().x, 1.01f - 5, 1e-3f);
  EXPECT_FALSE(s.bm->enabled());
}

// Arrival is not remembered. The half unit takes about six steps, so ten frames are enough to
// arrive, and at 8 the distance is out of reach again and the pull resumes at once.
TEST(MoveBackStop, PushedAwayAfterArrivalPullsAgain) {
  StopRig s(3.5f, 3);
  s.r.step(10);
  ASSERT_TRUE(s.bm->enabled());
  s.bm->setEnabled(false);  // keep the boss's own pattern out of it
  s.boss->setPosition({8, 0, 0});
  s.r.step(1);
  EXPECT_NEAR(s.boss->position().x, 8 - 5 * kDt, 1e-5f);
  EXPECT_FALSE(s.bm->enabled()) << "only switched on while within reach";
}

TEST(MoveBackStop, WithoutBossMoveJustStops) {
  StopRig s(3.5f, 3, false);
  s.r.step(60);
  EXPECT_LE(s.boss->position().x, 3);
  EXPECT_GT(s.boss->position().x, 3 - 5 * kDt);
}

// The boss and the reference share x and y, so only the depth of 4 can put it out of reach.
TEST(MoveBackStop, DistanceCountsDepth) {
  StopRig s(0, 3);
  s.ref->setPosition({0, 0, 4});
  s.r.step(1);
  EXPECT_NEAR(s.boss->position().x, -5 * kDt, 1e-5f) << "4 units away in z is beyond a reach of 3";
}

// Both movers live through ten frames without a MovePoint and start in the first frame that has
// one, each by exactly one step of its own speed.
TEST(MoveBackStop, WaitsForAReferenceAndCachesIt) {
  CombatRig r;
  Entity* boss = r.root("Boss", {10, 0, 0});
  auto* mbs = boss->add<MoveBackStop>();
  mbs->maxMove = 3;
  Entity* bob = r.root("Bob", {0, 0, 0});
  bob->add<UpDown>()->maxMovementu = 1;
  r.step(10);
  EXPECT_FLOAT_EQ(boss->position().x, 10) << "no MovePoint: nothing to measure, no move";
  EXPECT_FLOAT_EQ(bob->position().y, 0);
  Entity* ref = r.movePoint({0, 0, 0});
  r.step();
  EXPECT_EQ(mbs->player.get(), ref);
  EXPECT_NEAR(boss->position().x, 10 - 5 * kDt, 1e-5f);
  EXPECT_NEAR(bob->position().y, 1.5f * kDt, 1e-5f);
}

// ---- UpDown ----

struct BobRig {
  CombatRig r;
  Entity* ref;
  Entity* e;
  UpDown* ud;
  // The distance covered in one frame at the default speed, 0.025 units.
  float step = 1.5f * kDt;
  BobRig(float y, float up, float down, bool direction = false) {
    ref = r.movePoint({0, 0, 0});
    e = r.root("Bob", {0, y, 0});
    ud = e->add<UpDown>();
    ud->maxMovementu = up;
    ud->maxMovementd = down;
    ud->direction = direction;
  }
  float y() const { return e->position().y; }
};

// The rise to 1.015 passes the top and sets direction, and the falling part, which runs later in
// the same frame, takes the step back. The net movement of that frame is zero.
TEST(UpDown, TurnsAtTheTopWithinTheSameFrame) {
  BobRig b(0.99f, 1, -1);
  b.r.step();
  EXPECT_NEAR(b.y(), 0.99f, 1e-5f) << "up and back down by the same step";
  EXPECT_TRUE(b.ud->direction);
  b.r.step();
  EXPECT_NEAR(b.y(), 0.99f - b.step, 1e-5f);
}

// The rising part has already had its turn when the fall reaches -1.015, so the way back up starts
// one frame later and the lowest point stays visible.
TEST(UpDown, TurnsAtTheBottomOnTheNextFrame) {
  BobRig b(-0.99f, 1, -1, true);
  b.r.step();
  EXPECT_NEAR(b.y(), -0.99f - b.step, 1e-5f);
  EXPECT_FALSE(b.ud->direction);
  b.r.step();
  EXPECT_NEAR(b.y(), -0.99f, 1e-5f);
}

TEST(UpDown, BobsBetweenTheTurningHeights) {
  BobRig b(0, 0.5f, -0.5f);
  // Both start outside the path, so the first frame replaces them.
  float lo = 10, hi = -10;
  int turns = 0;
  bool dir = b.ud->direction;
  for (int i = 0; i < 600; ++i) {
    b.r.step();
    lo = std::min(lo, b.y());
    hi = std::max(hi, b.y());
    if (b.ud->direction != dir) { ++turns; dir = b.ud->direction; }
  }
  EXPECT_GT(hi, 0.5f - b.step);
  EXPECT_LE(hi, 0.5f + 1e-4f) << "the top turn undoes its own step";
  EXPECT_LT(lo, -0.5f);
  EXPECT_GT(lo, -0.5f - b.step - 1e-4f);
  EXPECT_GE(turns, 8) << "2 units a round trip at 1.5 per second, 10 s";
}

// From -0.31 twelve steps lead to about -0.01. Each later frame rises to 0.015, turns, falls back
// to -0.01 and turns again, so the position stands still and direction reads false after every
// frame.
TEST(UpDown, EqualTurningHeightsStallJustBelow) {
  BobRig b(-0.31f, 0, 0);
  b.r.step(100);
  const float stalled = b.y();
  EXPECT_LE(stalled, 0);
  EXPECT_GT(stalled, -b.step);
  EXPECT_FALSE(b.ud->direction);
  b.r.step(50);
  EXPECT_FLOAT_EQ(b.y(), stalled);
}

// Out of range neither part runs, so direction keeps its value and decides which way the first
// step goes once the reference is near.
TEST(UpDown, OutOfRangeHoldsAndKeepsDirection) {
  BobRig b(0, 1, -1, true);
  b.ref->setPosition({6, 0, 0});  // not nearer than 6
  b.r.step(30);
  EXPECT_FLOAT_EQ(b.y(), 0);
  EXPECT_TRUE(b.ud->direction);
  b.ref->setPosition({5, 0, 0});
  b.r.step();
  EXPECT_NEAR(b.y(), -b.step, 1e-5f) << "entering with direction set starts by falling";
}

// The distance is taken again before the fall: 5.99 + 0.025 = 6.015 is out of range. A single
// measurement at the start of the frame would let the fall run and bring it back to 5.99.
TEST(UpDown, FallingPhaseMeasuresFromTheRisenPosition) {
  // The rise takes it from 5.99 to just beyond the start distance of 6: no fall after it.
  BobRig b(5.99f, 5, -5);
  b.r.step();
  EXPECT_NEAR(b.y(), 5.99f + b.step, 1e-5f);
  EXPECT_TRUE(b.ud->direction);
}

TEST(UpDown, PausedHoldsStill) {
  BobRig b(0, 1, -1);
  b.r.w.setTimeScale(0);
  b.r.step(20);
  EXPECT_FLOAT_EQ(b.y(), 0);
}

}  // namespace
}  // namespace nh::game
