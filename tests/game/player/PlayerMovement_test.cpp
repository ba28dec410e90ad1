/*
 * Feeds held axes through the input system and checks how PlayerMovement turns them into ship
 * motion and flame flags. The ship moves by axis times speed, is kept inside the view by two
 * margins, and picks a flame from the sign of the horizontal axis. A component that is switched
 * off must leave both the position and the shared flags untouched.
 */
#include "game/player/PlayerMovement.h"

#include "engine/input/input_system.h"
#include "game/game_test_support.h"
#include "game/player/FlameChanger.h"

namespace nh::game {
namespace {

using testing::GameWorld;
// Half the height of the view in world units. The line below derives half the width from it for a
// 16:9 view, about 8.89.
constexpr float kS = 5.0f;
constexpr float kW = 5.0f * 16.0f / 9.0f;

struct ClampCase {
  const char* name;
  Vec2 axes;
  Vec3 start;
  // shipRad is the margin at the top and bottom, shipRad2 the one at the left and right.
  float shipRad, shipRad2;
  Vec2 expect;  // after 3 s of holding the axes
};

class MovementClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(MovementClamp, StaysInsideTheView) {
  const ClampCase& c = GetParam();
  GameWorld g;
  Entity* ship = g.w.create("Ship", g.canvas());
  ship->setPosition(c.start);
  auto* pm = ship->add<PlayerMovement>();
  pm->shipRad = c.shipRad;
  pm->shipRad2 = c.shipRad2;
  g.w.system<InputSystem>().setHeldAxes(c.axes);
  // Three seconds at 4.5 units a second is 13.5 units, enough to reach any edge from the centre,
  // so the result is the limit and not the distance travelled.
  g.step(180);
  EXPECT_NEAR(ship->position().x, c.expect.x, 1e-4);
  EXPECT_NEAR(ship->position().y, c.expect.y, 1e-4);
  // Clamping must keep the depth the ship started with; the top case starts at z 2 to show it.
  EXPECT_NEAR(ship->position().z, c.start.z, 1e-6);
}

// With a vertical margin of 6 the upper limit is 5 - 6 = -1 and the lower one 6 - 5 = 1. The lower
// limit is applied last, so the ship ends at 1. Horizontally a margin of 10 ends at 10 - 8.89,
// about 1.11, in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovementClamp,
    ::testing::Values(ClampCase{"top", {0, 1}, {0, 0, 2}, 0.4f, 1, {0, kS - 0.4f}},
                      ClampCase{"bottom", {0, -1}, {0, 0, 0}, 0.4f, 1, {0, 0.4f - kS}},
                      ClampCase{"right", {1, 0}, {0, 0, 0}, 0.4f, 1, {kW - 1, 0}},
                      ClampCase{"left", {-1, 0}, {0, 0, 0}, 0.4f, 1, {1 - kW, 0}},
                      ClampCase{"corner", {1, 1}, {0, 0, 0}, 0.4f, 1, {kW - 1, kS - 0.4f}},
                      // margins wider than the view: the second test of each pair wins
                      ClampCase{"hugeVertical", {0, 1}, {0, 0, 0}, 6, 1, {0, 6 - kS}},
                      ClampCase{"hugeHorizontal", {1, 0}, {0, 0, 0}, 0.4f, 10, {10 - kW, 0}}),
    [](const auto& i) { return std::string(i.param.name); });

// Half deflection gives 0.5 * 4.5 / 60 = 0.0375 units a frame. The cases share one ship, so each
// also shows that the flag raised by the one before it is cleared.
TEST(PlayerMovement, HalfDeflectionMovesAtHalfSpeedAndSetsTheFlame) {
  GameWorld g;
  Entity* ship = g.w.create("Ship", g.canvas());
  ship->add<PlayerMovement>();
  g.step();
  struct { float h; bool f0, f1, f2; } cases[] = {{0.5f, false, false, true}, {-0.5f, true, false, false}, {0, false, true, false}};
  for (auto& c : cases) {
    g.w.system<InputSystem>().setHeldAxes({c.h, 0});
    Vec3 before = ship->position();
    g.step();
    EXPECT_NEAR(ship->position().x - before.x, c.h * 4.5f / 60.0f, 1e-4) << c.h;
    EXPECT_EQ(FlameChanger::Flame0, c.f0) << c.h;
    EXPECT_EQ(FlameChanger::Flame1, c.f1) << c.h;
    EXPECT_EQ(FlameChanger::Flame2, c.f2) << c.h;
  }
}

// The flag is set to the opposite of what these axes would choose: a running component would clear
// Flame0 and raise Flame2.
TEST(PlayerMovement, SwitchedOffLeavesShipAndFlameFlagsAlone) {
  GameWorld g;
  Entity* ship = g.w.create("Ship", g.canvas());
  auto* pm = ship->add<PlayerMovement>();
  pm->setEnabled(false);
  FlameChanger::Flame0 = true;
  g.w.system<InputSystem>().setHeldAxes({1, 1});
  g.step(10);
  EXPECT_EQ(ship->position(), Vec3(0, 0, 0));
  EXPECT_TRUE(FlameChanger::Flame0);
  EXPECT_FALSE(FlameChanger::Flame2);
}

}  // namespace
}  // namespace nh::game
