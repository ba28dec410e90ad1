// World, local and anchored positions: world = parent's world ∘ local, and a UI
// element's anchored position is its pivot's offset from the anchor point.
#include "engine/core/core_test_support.h"

namespace nh::coretest {
namespace {

// Builds small entity trees and checks that positions, rotations and scales convert correctly
// between local, world and anchored form. Most cases set one form, read the others, and then go
// back or change parent or anchors to see what is kept. The standstill tests are stricter: they
// repeat moves of zero length and compare exactly, where the others allow a small tolerance. The
// rect tests share a scaled canvas, so a distance in the world is a tenth of the same distance in
// canvas units.
constexpr float kEps = 1e-4f;

// Copies both arguments first, so an expression is evaluated once, and the do-while makes the
// whole a single statement. An argument with a comma inside braces needs its own parentheses, as
// in the Anchored test.
#define EXPECT_VEC2(a, b)              \
  do {                                 \
    Vec2 a_ = (a), b_ = (b);           \
    EXPECT_NEAR(a_.x, b_.x, kEps) << "x"; \
    EXPECT_NEAR(a_.y, b_.y, kEps) << "y"; \
  } while (0)

struct Trs {
  Vec3 pos;
  float rot;
  Vec3 scale;
};

struct TransformCase {
  const char* name;
  Trs grand, parent;  // the child hangs under parent, parent under grand
  Vec3 childLocal;
  float childRot;
  Vec3 world;
  float worldRot;
  Vec2 lossy;
};

class WorldLocal : public ::testing::TestWithParam<TransformCase> {};

TEST_P(WorldLocal, ConvertsBothWays) {
  const TransformCase& c = GetParam();
  TestWorld t;
  auto place = [](Entity* e, const Trs& s) {
    e->setLocalPosition(s.pos);
    e->setLocalRotation(s.rot);
    e->setLocalScale(s.scale);
  };
  Entity* g = t.w.create("G");
  Entity* p = t.w.create("P", g);
  Entity* k = t.w.create("K", p);
  place(g, c.grand);
  place(p, c.parent);
  k->setLocalPosition(c.childLocal);
  k->setLocalRotation(c.childRot);

  EXPECT_VEC2(k->position().xy(), c.world.xy());
  EXPECT_NEAR(k->position().z, c.world.z, kEps);
  EXPECT_NEAR(k->rotation(), c.worldRot, kEps);
  EXPECT_VEC2(k->lossyScale().xy(), c.lossy);
  // The child's own origin must land where its position says, which ties toWorld to position().
  EXPECT_VEC2(k->toWorld({0, 0, 0}).xy(), c.world.xy());
  // Goes through the parent, because a local position is expressed in the parent's space.
  EXPECT_VEC2(p->toLocal(c.world).xy(), c.childLocal.xy());

  // Setting the world values back gives the same local ones.
  k->setLocalPosition({99, -99, 0});
  k->setLocalRotation(33);
  k->setPosition(c.world);
  k->setRotation(c.worldRot);
  EXPECT_VEC2(k->localPosition().xy(), c.childLocal.xy());
  EXPECT_NEAR(k->localRotation(), c.childRot, kEps);

  // Re-parenting keeps the world placement unless told otherwise.
  k->setParent(nullptr);
  EXPECT_VEC2(k->position().xy(), c.world.xy());
  EXPECT_NEAR(k->rotation(), c.worldRot, kEps);
  // With no parent, local and world are the same, so the local scale has to take over the scale
  // inherited so far.
  EXPECT_VEC2(k->localScale().xy(), c.lossy);
  k->setParent(p);
  EXPECT_VEC2(k->localPosition().xy(), c.childLocal.xy());
  // Passing false keeps the local values instead, so the old local position now reads as the world
  // position.
  k->setParent(nullptr, false);
  EXPECT_VEC2(k->position().xy(), c.childLocal.xy());
}

const Trs kId{{0, 0, 0}, 0, {1, 1, 1}};
// Nested, worked from the inside: (1, 0) scaled by 2 and moved by (1, 0) is (3, 0); turned by 90
// degrees it is (0, 3), and moved by (1, 0) it is (1, 3). The rotations add up: 90 + 0 - 45 = 45.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldLocal,
    ::testing::Values(TransformCase{"Identity", kId, kId, {1, 2, 0}, 0, {1, 2, 0}, 0, {1, 1}},
                      TransformCase{"Translated", kId, {{3, 4, 1}, 0, {1, 1, 1}}, {1, 2, 2}, 0, {4, 6, 3}, 0, {1, 1}},
                      TransformCase{"Rotated", kId, {{0, 0, 0}, 90, {1, 1, 1}}, {1, 0, 0}, 10, {0, 1, 0}, 100, {1, 1}},
                      TransformCase{"Scaled", kId, {{0, 0, 0}, 0, {2, 3, 1}}, {1, 1, 0}, 0, {2, 3, 0}, 0, {2, 3}},
                      TransformCase{"CanvasUnits", kId, {{0, 0, 0}, 0, {0.1f, 0.1f, 1}}, {100, -50, 0}, 0, {10, -5, 0}, 0,
                                    {0.1f, 0.1f}},
                      TransformCase{"Nested", {{1, 0, 0}, 90, {1, 1, 1}}, {{1, 0, 0}, 0, {2, 2, 1}}, {1, 0, 0}, -45,
                                    {1, 3, 0}, 45, {2, 2}},
                      TransformCase{"RotatedAndScaled", kId, {{5, 5, 0}, 180, {0.5f, 0.5f, 1}}, {4, 2, 0}, 0, {3, 4, 0}, 180,
                                    {0.5f, 0.5f}}),
    [](const auto& i) { return std::string(i.param.name); });

// Behaviours move things by "position + velocity × dt" every frame; with the game
// paused (dt 0) nothing may creep, however deep or scaled the parent.
struct HierarchyCase {
  const char* name;
  Trs grand, parent;
};

class StandStill : public ::testing::TestWithParam<HierarchyCase> {};

TEST_P(StandStill, MovingByNothingKeepsTheLocalPositionExactly) {
  const HierarchyCase& c = GetParam();
  TestWorld t;
  Entity* g = t.w.create("G");
  Entity* p = t.w.create("P", g);
  Entity* k = t.w.create("K", p);
  // The parents are placed first, so the child's local position is set under its final parents.
  for (auto [e, s] : {std::pair{g, c.grand}, std::pair{p, c.parent}}) {
    e->setLocalPosition(s.pos);
    e->setLocalRotation(s.rot);
    e->setLocalScale(s.scale);
  }
  // Values such as 61.3 have no exact binary form, so a trip to world space and back could lose a
  // last bit each time.
  const Vec3 local{61.3f, -7.77f, 0.5f};
  k->setLocalPosition(local);
  for (int i = 0; i < 1000; ++i) {
    k->translate({0, 0, 0});
    k->setPosition(k->position());
  }
  // Exact on purpose: a tolerance would hide the slow creep that this test looks for.
  EXPECT_EQ(k->localPosition(), local);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandStill,
    ::testing::Values(HierarchyCase{"CanvasUnits", kId, {{0, 0, 0}, 0, {0.1f, 0.1f, 1}}},
                      HierarchyCase{"Nested", {{1, 0, 0}, 90, {1, 1, 1}}, {{1, 0, 0}, 0, {2, 2, 1}}},
                      HierarchyCase{"RotatedAndScaled", {{3, 1, 0}, 33, {0.1f, 0.1f, 1}}, {{5, 5, 0}, 180, {0.7f, 0.3f, 1}}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(StandStill, ManySmallMovesAddUpUnderTheCanvas) {
  TestWorld t;
  Entity* canvas = t.w.create("Canvas");
  canvas->setLocalScale({0.1f, 0.1f, 1});
  Entity* e = t.w.create("E", canvas);
  e->setLocalPosition({80, 20, 0});
  for (int i = 0; i < 600; ++i) e->translate({-0.01f, 0, 0});  // 6 world units = 60 canvas units
  // The x value gathers rounding over 600 additions and gets a tolerance; y was moved by zero and
  // must be exactly 20.
  EXPECT_NEAR(e->localPosition().x, 20, 1e-3f);
  EXPECT_EQ(e->localPosition().y, 20);
}

// ---- rect transforms ----

// A canvas-like root: 200 x 100 units, pivot centred unless the case says otherwise, scale 0.1.
Entity* MakeCanvas(World& w, Vec2 pivot = {0.5f, 0.5f}) {
  Entity* c = w.create("Canvas");
  // With the pivot centred, the canvas runs from -100 to 100 in x and from -50 to 50 in y; with
  // the pivot at (0, 0) it runs from 0 to 200 and from 0 to 100.
  c->rect().size = {200, 100};
  c->rect().pivot = pivot;
  c->setLocalScale({0.1f, 0.1f, 1});
  return c;
}

struct AnchorCase {
  const char* name;
  Vec2 parentPivot;
  Vec2 anchorMin, anchorMax, pivot;
  Vec2 anchored;
  Vec2 local;  // where that puts the element in its parent
};

class Anchored : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchored, IsThePivotsOffsetFromTheAnchorPoint) {
  const AnchorCase& c = GetParam();
  TestWorld t;
  Entity* canvas = MakeCanvas(t.w, c.parentPivot);
  Entity* e = t.w.create("E", canvas);
  e->rect().anchorMin = c.anchorMin;
  e->rect().anchorMax = c.anchorMax;
  e->rect().pivot = c.pivot;
  e->rect().size = {10, 10};
  // Comes after the anchors and the pivot, because the local position it produces depends on them.
  e->setAnchoredPosition(c.anchored);
  EXPECT_VEC2(e->localPosition().xy(), c.local);
  EXPECT_VEC2(e->anchoredPosition(), c.anchored);
  // Moving the world x by d moves the anchored x by d / 0.1.
  e->translate({0.5f, -0.25f, 0});
  EXPECT_VEC2(e->anchoredPosition(), (c.anchored + Vec2{5, -2.5f}));
}

// LeftMiddle: the anchor point is the left edge at x = -100, and 10 further is -90.
// StretchedCornerPivot: with the pivot at (0, 0) the anchor point is the corner (-100, -50), so
// (3, 4) gives (-97, -46). ParentPivotInTheCorner: the centre is at (100, 50), so (1, 2) gives
// (101, 52).
INSTANTIATE_TEST_SUITE_P(
    Cases, Anchored,
    ::testing::Values(AnchorCase{"Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 5}, {10, 5}},
                      AnchorCase{"LeftMiddle", {0.5f, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {10, 0}, {-90, 0}},
                      AnchorCase{"TopRight", {0.5f, 0.5f}, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -5}, {90, 45}},
                      AnchorCase{"StretchedCentredPivot", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {3, 4}, {3, 4}},
                      AnchorCase{"StretchedCornerPivot", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0, 0}, {3, 4}, {-97, -46}},
                      AnchorCase{"ParentPivotInTheCorner", {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 2},
                                 {101, 52}}),
    [](const auto& i) { return std::string(i.param.name); });

struct ReanchorCase {
  const char* name;
  Vec2 fromMin, fromMax, anchored;
  Vec2 toMin, toMax;
  Vec2 anchoredKeepingWorld;  // after setAnchorsKeepWorld
  Vec2 worldKeepingAnchored;  // after setAnchors: the element moves with the anchors
};

class Reanchor : public ::testing::TestWithParam<ReanchorCase> {};

TEST_P(Reanchor, KeepsWorldOrAnchoredPosition) {
  const ReanchorCase& c = GetParam();
  // Both setters start from the same placement in a world of their own, so one cannot disturb the
  // other's result.
  for (bool keepWorld : {true, false}) {
    SCOPED_TRACE(keepWorld ? "setAnchorsKeepWorld" : "setAnchors");
    TestWorld t;
    Entity* canvas = MakeCanvas(t.w);
    // Moves the canvas off the origin, so that mixing up world and canvas positions would show.
    canvas->setLocalPosition({1, 2, 0});
    Entity* e = t.w.create("E", canvas);
    e->rect().anchorMin = c.fromMin;
    e->rect().anchorMax = c.fromMax;
    e->setAnchoredPosition(c.anchored);
    Vec3 before = e->position();
    if (keepWorld) {
      e->setAnchorsKeepWorld(c.toMin, c.toMax);
      EXPECT_VEC2(e->position().xy(), before.xy());
      EXPECT_VEC2(e->anchoredPosition(), c.anchoredKeepingWorld);
    } else {
      e->setAnchors(c.toMin, c.toMax);
      EXPECT_VEC2(e->anchoredPosition(), c.anchored);
      EXPECT_VEC2(e->position().xy(), c.worldKeepingAnchored);
    }
    EXPECT_VEC2(e->rect().anchorMin, c.toMin);
    EXPECT_VEC2(e->rect().anchorMax, c.toMax);
  }
}

// CentreToLeftEdge: the element is at (30, 10) and the left edge at x = -100, so keeping the world
// position gives an offset of 130. Keeping the offset puts it at x = -70, which is -7 in world
// units, plus the canvas's 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reanchor,
    ::testing::Values(ReanchorCase{"CentreToLeftEdge", {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 10}, {0, 0.5f}, {0, 0.5f},
                                   {130, 10}, {1 - 7, 3}},
                      ReanchorCase{"LeftEdgeToTopRight", {0, 0.5f}, {0, 0.5f}, {20, 0}, {1, 1}, {1, 1}, {-180, -50},
                                   {1 + 12, 2 + 5}},
                      ReanchorCase{"SameAnchors", {0.2f, 0.3f}, {0.2f, 0.3f}, {4, 4}, {0.2f, 0.3f}, {0.2f, 0.3f}, {4, 4},
                                   {1 - 5.6f, 2 - 1.6f}}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::coretest
