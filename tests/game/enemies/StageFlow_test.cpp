/*
 * Checks a StageFlow that carries a stage layer to the left until its anchored x is at or below
 * StopPoint, then holds it there or removes it with everything under it. Speed counts in world
 * units while the stop is compared in UI units, so the layers here sit on a scaled canvas. Within
 * a frame the comparison comes before the move, which decides the frame counts expected here.
 */
#include "game/enemies/StageFlow.h"

#include "game/game_test_support.h"

namespace nh::game {
namespace {

using testing::GameWorld;
constexpr float kDt = 1.0f / 64.0f;

// A stage layer: a UI rectangle on the stage canvas (0.1 world units per UI unit).
struct LayerRig {
  GameWorld g;
  Entity* layer = nullptr;
  StageFlow* flow = nullptr;
  Entity* enemy = nullptr;
  LayerRig(float anchoredX, float stop, bool destroy, float speed = 2.2f) {
    Entity* canvas = g.canvas();
    canvas->rect().size = {177.78f, 100};
    layer = g.w.create("Layer", canvas);
    layer->rect().size = {400, 100};
    layer->setAnchoredPosition({anchoredX, 0});
    enemy = g.w.create("Enemy", layer);
    enemy->setLocalPosition({50, 10, 0});
    flow = layer->add<StageFlow>();
    flow->StopPoint = stop;
    flow->destroy = destroy;
    flow->MaxSpeed = speed;
  }
  // Looks the layer up by name, since the plain `layer` pointer can't show that the entity was
  // removed.
  bool gone() const { return g.w.find("Layer") == nullptr; }
};

TEST(StageFlow, MovesInWorldUnitsAndComparesInUiUnits) {
  LayerRig r(100, -1000, false);
  const float worldX = r.layer->position().x;
  r.g.step(64, kDt);
  EXPECT_NEAR(r.layer->position().x, worldX - 2.2f, 1e-4f) << "2.2 world units in one second";
  EXPECT_NEAR(r.layer->anchoredPosition().x, 100 - 22, 1e-3f) << "which is 22 UI units on the canvas";
  EXPECT_NEAR(r.enemy->position().x, worldX + 5 - 2.2f, 1e-4f) << "content rides along";
}

struct StopCase {
  const char* name;
  float anchoredX, stop;
  bool destroy;
  int frames;
  bool moved;       // the layer left its starting place
  bool removed;     // the layer is gone after the frames
};

class StageFlowStops : public ::testing::TestWithParam<StopCase> {};

// In aboveStopMovesFirst the layer starts at 20.1, still above 20, so the frame moves it to
// 19.75625 and it survives; the next frame finds it below the stop and removes it.
TEST_P(StageFlowStops, StopsAtTheStopPointAndMayBeRemoved) {
  const StopCase& c = GetParam();
  LayerRig r(c.anchoredX, c.stop, c.destroy);
  r.g.step(c.frames, kDt);
  EXPECT_EQ(r.gone(), c.removed);
  // `moved` is compared just for a layer that still exists; after removal the position would be
  // read through a dead pointer.
  if (!r.gone()) { EXPECT_EQ(r.layer->anchoredPosition().x != c.anchoredX, c.moved); }
  if (c.removed) { EXPECT_EQ(r.g.w.find("Enemy"), nullptr) << "with everything under it"; }
}

// One frame moves the layer 2.2 / 64 world units = 0.34375 UI units.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageFlowStops,
    ::testing::Values(StopCase{"exactlyAtStopHolds", 20, 20, false, 5, false, false},
                      StopCase{"exactlyAtStopRemoved", 20, 20, true, 1, false, true},
                      StopCase{"belowStopRemoved", -50, 20, true, 1, false, true},
                      StopCase{"aboveStopMovesFirst", 20.1f, 20, true, 1, true, false},
                      StopCase{"aboveStopRemovedNextFrame", 20.1f, 20, true, 2, true, true},
                      StopCase{"longRunStops", 30, 20, false, 200, true, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(StageFlow, ComesToRestWithinOneStepOfTheStop) {
  LayerRig r(30, 20, false);
  r.g.step(200, kDt);
  const float x = r.layer->anchoredPosition().x;
  EXPECT_LE(x, 20.0f);
  // From 30 it takes 30 steps to get below 20, ending near 19.6875. The last step starts above the
  // stop, so the layer can't end a full step below it.
  EXPECT_GT(x, 20.0f - 0.34375f - 1e-3f);
  r.g.step(10, kDt);
  EXPECT_EQ(r.layer->anchoredPosition().x, x);
}

TEST(StageFlow, RemovedOnTheFirstFrameAtOrBelowTheStop) {
  LayerRig r(21, 20, true);
  int frames = 0;
  while (!r.gone() && frames < 100) {
    float before = r.layer->anchoredPosition().x;
    r.g.step(1, kDt);
    ++frames;
    if (!r.gone()) { EXPECT_GT(before, 20.0f) << "a layer at or below the stop is removed in that frame"; }
  }
  // 1 UI unit at 0.34375 per frame: 3 frames to reach 19.97, removed in the fourth.
  EXPECT_EQ(frames, 4);
}

TEST(StageFlow, WithoutARectItReportsOnceAndStays) {
  GameWorld g;
  Entity* e = g.w.create("Flat");
  e->setPosition({5, 0, 0});
  // Without a rect there is no anchored x to compare with the stop, so even a layer set to be
  // removed must stay where it is.
  e->add<StageFlow>()->destroy = true;
  g.step(3, kDt);
  EXPECT_EQ(g.errors().size(), 1u);
  EXPECT_EQ(e->position().x, 5);
  EXPECT_NE(g.w.find("Flat"), nullptr);
}

}  // namespace
}  // namespace nh::game
