// Colliders placed at no number at all, or near the float limit, touch nothing and
// leave every broad phase working for the rest of the scene.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/shape.h"

namespace nh {
namespace {

struct FarCase {
  const char* name;
  Vec3 position;  // of the stray collider
  Vec3 scale{1, 1, 1};
};

class FarPositions : public ::testing::TestWithParam<std::tuple<FarCase, BroadPhase>> {};

TEST_P(FarPositions, TouchNothingAndTheRestStillMeets) {
  const auto& [c, broad] = GetParam();
  World w;
  w.setFixedStep(true);
  w.errorSink = [](const std::string&) {};
  auto& physics = w.system<PhysicsSystem>();
  physics.setBroadPhase(broad);
  auto add = [&](const std::string& name, Vec3 pos, Vec3 scale) {
    Entity* e = w.create(name);
    e->setLocalPosition(pos);
    e->setLocalScale(scale);
    e->add<Body>();
    e->add<Collider>()->shape = "box";
    return e->get<Collider>();
  };
  // A crowd the grid has to spread, two of them overlapping.
  Collider* a = add("A", {0, 0, 0}, {1, 1, 1});
  Collider* b = add("B", {0.5f, 0, 0}, {1, 1, 1});
  for (int i = 0; i < 20; ++i) add("C" + std::to_string(i), {float(i * 3 + 5), 10, 0}, {1, 1, 1});
  Collider* stray = add("Stray", c.position, c.scale);
  Collider* twin = add("Twin", c.position, c.scale);  // where the stray is: no number to meet at
  for (int f = 0; f < 3; ++f) w.step(1.0f / 60.0f);
  EXPECT_TRUE(physics.touching(*a, *b));
  EXPECT_EQ(physics.overlapCount(), 1u);
  EXPECT_FALSE(physics.touching(*stray, *a));
  EXPECT_FALSE(physics.touching(*stray, *twin));
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const FarCase kFarCases[] = {
    {"NaN", {kNaN, 0, 0}},
    {"Infinite", {kInf, -kInf, 0}},
    {"NearTheFloatLimit", {3e38f, -3e38f, 0}},
    {"BothEnds", {-3e38f, 3e38f, 0}},
    {"BeyondThePlacedLimit", {kMaxPlaced * 2, 0, 0}},
    {"InfiniteScale", {0, 0, 0}, {kInf, kInf, 1}},
    {"NaNScale", {0, 0, 0}, {kNaN, 1, 1}},
};

std::string FarName(const ::testing::TestParamInfo<std::tuple<FarCase, BroadPhase>>& i) {
  static const char* const kBroad[] = {"Grid", "Tree", "AllPairs"};
  return std::string(std::get<0>(i.param).name) + "_" + kBroad[int(std::get<1>(i.param))];
}

INSTANTIATE_TEST_SUITE_P(Cases, FarPositions,
                         ::testing::Combine(::testing::ValuesIn(kFarCases),
                                            ::testing::Values(BroadPhase::Grid, BroadPhase::Tree, BroadPhase::AllPairs)),
                         FarName);

// Far but finite: the grid still finds pairs far out, without coarsening the rest.
TEST(FarPositions, FarPairsStillMeetInTheGrid) {
  World w;
  w.setFixedStep(true);
  auto& physics = w.system<PhysicsSystem>();
  auto add = [&](const std::string& name, Vec3 pos) {
    Entity* e = w.create(name);
    e->setLocalPosition(pos);
    e->add<Body>();
    e->add<Collider>()->radius = 1;
    e->get<Collider>()->shape = "circle";
    return e->get<Collider>();
  };
  Collider* a = add("A", {0, 0, 0});
  Collider* b = add("B", {1, 0, 0});
  Collider* farA = add("FarA", {5e8f, 0, 0});
  Collider* farB = add("FarB", {5e8f, 1, 0});
  w.step(1.0f / 60.0f);
  EXPECT_TRUE(physics.touching(*a, *b));
  EXPECT_TRUE(physics.touching(*farA, *farB));
  EXPECT_EQ(physics.overlapCount(), 2u);
}

}  // namespace
}  // namespace nh
