/*
 * Drives the ship's flame and the D-pad frame by frame and compares the positions they reach. The
 * flame tests set the three shared flags of FlameChanger and let it settle, which shows both where
 * it rests and which flags survive when several are raised. The D-pad tests hold buttons through
 * the handler's own press methods and measure how far the PlayerMovement ship moves. They also
 * cover the shared disabled switch, a ship whose movement is off, and a ship replaced while a
 * button is held.
 */
#include "game/game_test_support.h"
#include "game/player/DpadHandler.h"
#include "game/player/FlameChanger.h"
#include "game/player/PlayerMovement.h"

namespace nh::game {
namespace {

using testing::GameWorld;
constexpr float kDt = 1.0f / 60.0f;

// The flags f0 to f2 are raised together before the run, and after holds the ones that must be
// left. Positions are the flame's local x.
struct FlameCase {
  const char* name;
  bool f0, f1, f2;
  float startX;
  float restX;
  bool after[3];
};

class FlameRest : public ::testing::TestWithParam<FlameCase> {};

TEST_P(FlameRest, SettlesAndClearsTheLosers) {
  const FlameCase& c = GetParam();
  GameWorld g;
  Entity* ship = g.w.create("Ship", g.canvas());
  // The canvas scales by 0.1, so a ship scale of 10 brings the flame back to a world scale of 1.
  ship->setLocalScale({10, 10, 1});  // world scale 1: flame steps are world units
  Entity* flame = g.w.create("Flame", ship);
  flame->add<FlameChanger>();
  // This frame has to come before the flags are set, or the flame's own start would raise Flame1
  // over the case's choice.
  g.step();  // first frame raises Flame1
  flame->setLocalPosition({c.startX, 0, 0});
  FlameChanger::Flame0 = c.f0;
  FlameChanger::Flame1 = c.f1;
  FlameChanger::Flame2 = c.f2;
  g.w.setTimeScale(0);  // fixed per-frame steps: it moves while paused too
  g.step(40);
  EXPECT_NEAR(flame->localPosition().x, c.restX, 1e-3);
  EXPECT_EQ(FlameChanger::Flame0, c.after[0]);
  EXPECT_EQ(FlameChanger::Flame1, c.after[1]);
  EXPECT_EQ(FlameChanger::Flame2, c.after[2]);
}

// From -0.62 the middle flame takes three steps of 0.05 to -0.77 and stops, since a fourth would
// pass -0.8. A left or right flame already beyond its rest position is not pulled back: -0.5 and
// -1.2 stay as they are. When several flags are raised, left wins over middle and middle over
// right, and the losing flags are cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlameRest,
    ::testing::Values(FlameCase{"left", true, false, false, -0.8f, -0.65f, {true, false, false}},
                      FlameCase{"leftAlreadyIn", true, false, false, -0.5f, -0.5f, {true, false, false}},
                      // creeps out in 0.05 steps and settles on the last step short of -0.8
                      FlameCase{"middleFromIn", false, true, false, -0.62f, -0.77f, {false, true, false}},
                      FlameCase{"middleFromOut", false, true, false, -1.0f, -0.8f, {false, true, false}},
                      FlameCase{"right", false, false, true, -0.8f, -0.9f, {false, false, true}},
                      FlameCase{"rightAlreadyOut", false, false, true, -1.2f, -1.2f, {false, false, true}},
                      FlameCase{"leftBeatsAll", true, true, true, -0.8f, -0.65f, {true, false, false}},
                      FlameCase{"middleBeatsRight", false, true, true, -0.8f, -0.8f, {false, true, false}},
                      FlameCase{"none", false, false, false, -0.7f, -0.7f, {false, false, false}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(FlameChanger, FirstFrameSelectsTheMiddle) {
  GameWorld g;
  g.w.create("Flame")->add<FlameChanger>();
  g.step();
  EXPECT_TRUE(FlameChanger::Flame1);
}

// A tagged ship with movement and a separate pad. The closing step lets both start, so a test's
// first measured frame is a full one.
struct DpadRig {
  GameWorld g;
  Entity* ship;
  DpadHandler* pad;
  DpadRig() {
    ship = g.w.create("Ship", g.canvas());
    ship->setTag("Player");
    ship->add<PlayerMovement>();
    pad = g.w.create("Dpad")->add<DpadHandler>();
    g.step();
  }
};

struct DpadCase {
  const char* name;
  void (DpadHandler::*press)();
  // Null for a single button; otherwise it is held together with the first.
  void (DpadHandler::*press2)();
  Vec3 dir;
};

class DpadMoves : public ::testing::TestWithParam<DpadCase> {};

// Speed applies to each axis separately and a diagonal is not shortened. One frame moves 4.5 / 60
// = 0.075 units, so up and right together give 0.075 on both axes. Left and right together cancel
// out.
TEST_P(DpadMoves, HeldButtonsMoveAtFullSpeedPerAxis) {
  const DpadCase& c = GetParam();
  DpadRig r;
  (r.pad->*c.press)();
  if (c.press2) (r.pad->*c.press2)();
  Vec3 before = r.ship->position();
  r.g.step();
  Vec3 d = r.ship->position() - before;
  const float step = 4.5f * kDt;
  EXPECT_NEAR(d.x, c.dir.x * step, 1e-4);
  EXPECT_NEAR(d.y, c.dir.y * step, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, DpadMoves,
                         ::testing::Values(DpadCase{"up", &DpadHandler::UpDown, nullptr, {0, 1, 0}},
                                           DpadCase{"down", &DpadHandler::DownDown, nullptr, {0, -1, 0}},
                                           DpadCase{"left", &DpadHandler::LeftDown, nullptr, {-1, 0, 0}},
                                           DpadCase{"right", &DpadHandler::RightDown, nullptr, {1, 0, 0}},
                                           DpadCase{"upRight", &DpadHandler::UpDown, &DpadHandler::RightDown, {1, 1, 0}},
                                           DpadCase{"opposite", &DpadHandler::LeftDown, &DpadHandler::RightDown, {0, 0, 0}}),
                         [](const auto& i) { return std::string(i.param.name); });

// Disabling the pad does not forget a held button. When it is enabled again the ship moves without
// a new press, and only the release stops it.
TEST(DpadHandler, DisabledIgnoresHeldButtonsUntilReleased) {
  DpadRig r;
  r.pad->UpDown();
  DpadHandler::SetDpadActive(false);
  EXPECT_TRUE(DpadHandler::isDisabled());
  Vec3 before = r.ship->position();
  r.g.step(5);
  EXPECT_NEAR(r.ship->position().y, before.y, 1e-6);
  DpadHandler::SetDpadActive(true);
  r.g.step();
  EXPECT_GT(r.ship->position().y, before.y);
  r.pad->UpUp();
  before = r.ship->position();
  r.g.step();
  EXPECT_NEAR(r.ship->position().y, before.y, 1e-6);
}

// The pad must respect the movement component's switch, or a held button would push the ship about
// during its entrance.
TEST(DpadHandler, ShipWithMovementSwitchedOffDoesNotMove) {
  DpadRig r;
  r.ship->get<PlayerMovement>()->setEnabled(false);  // the fly-in
  r.pad->RightDown();
  Vec3 before = r.ship->position();
  r.g.step(3);
  EXPECT_NEAR(r.ship->position().x, before.x, 1e-6);
}

// The held state belongs to the pad and not to the ship, so it outlives the ship's removal. The
// frames without any ship also check that the pad copes with having nothing to move.
TEST(DpadHandler, HeldButtonActsOnTheReplacementShip) {
  DpadRig r;
  r.pad->UpDown();
  r.g.w.destroy(r.ship);
  // Runs with the button still held and no ship in the world.
  r.g.step(2);
  Entity* next = r.g.w.create("Ship2", r.g.canvas());
  next->setTag("Player");
  next->add<PlayerMovement>();
  r.g.step();  // the new movement starts
  Vec3 before = next->position();
  r.g.step();
  EXPECT_GT(next->position().y, before.y);
}

}  // namespace
}  // namespace nh::game
