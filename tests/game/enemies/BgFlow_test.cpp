#include "game/enemies/BgFlow.h"

#include "game/game_test_support.h"

namespace nh::game {
namespace {

using testing::GameWorld;
constexpr float kDt = 1.0f / 64.0f;
// Stop at the very x the entity starts at (as read back through the canvas's scale).
constexpr float kAtStart = -12345;

struct FlowCase {
  const char* name;
  float startX, stopX, speed;
  int frames;
  float expectedX;
};

class BgFlowStops : public ::testing::TestWithParam<FlowCase> {};

TEST_P(BgFlowStops, MovesLeftUntilTheStopPointsX) {
  const FlowCase& c = GetParam();
  GameWorld g;
  // Under the stage canvas, so world and local units differ.
  Entity* e = g.w.create("Planet", g.canvas());
  e->setPosition({c.startX, 1.5f, 2});
  auto* f = e->add<BgFlow>();
  f->maxSpeed = c.speed;
  const float stop = c.stopX == kAtStart ? e->position().x : c.stopX;
  f->stoppoint = {stop, 99, 99};  // y and z play no part
  g.step(c.frames, kDt);
  if (c.stopX == kAtStart) EXPECT_EQ(e->position().x, stop);
  else EXPECT_NEAR(e->position().x, c.expectedX, 1e-4f);
  EXPECT_NEAR(e->position().y, 1.5f, 1e-5f);
  EXPECT_NEAR(e->position().z, 2, 1e-5f);
}

// 5 world units per second at 1/64 s: 0.078125 per frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, BgFlowStops,
    ::testing::Values(FlowCase{"stillMoving", 10, 0, 5, 64, 5},
                      FlowCase{"stopsWithinOneStep", 1, 0.9f, 5, 64, 1 - 2 * 0.078125f},
                      FlowCase{"exactlyAtStop", 3, kAtStart, 5, 10, 3},
                      FlowCase{"alreadyLeftOfStop", -2, 0, 5, 10, -2},
                      FlowCase{"landsExactlyOnStop", 1, 0, 4, 16, 0},
                      FlowCase{"slowerLayer", 4, -10, 0.5f, 128, 3}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(BgFlow, MovedBackBeyondTheStopItMovesAgain) {
  GameWorld g;
  Entity* e = g.w.create("Planet");
  auto* f = e->add<BgFlow>();
  f->stoppoint = {0, 0, 0};
  e->setPosition({0, 0, 0});
  g.step(5, kDt);
  EXPECT_EQ(e->position().x, 0);
  e->setPosition({1, 0, 0});
  g.step(1, kDt);
  EXPECT_NEAR(e->position().x, 1 - 5 * kDt, 1e-6f);
}

TEST(BgFlow, FrozenTimeHoldsIt) {
  GameWorld g;
  Entity* e = g.w.create("Planet");
  e->add<BgFlow>();
  e->setPosition({4, 0, 0});
  g.w.setTimeScale(0);
  g.step(10, kDt);
  EXPECT_EQ(e->position().x, 4);
}

}  // namespace
}  // namespace nh::game
