/*
 * Checks how anchors, pivots and sizes turn into positions, and how canvas units relate to world
 * units and window pixels. Elements are built under the rig's canvas, then their world position,
 * anchored position and bounds are compared with values worked out by hand. Canvas coordinates
 * have their origin in the middle with y upwards, and a canvas unit is 0.1 world units. Further
 * tests cover rotated hit areas, trees anchored before their canvas is active, and a canvas below
 * a moved and scaled entity.
 */
#include <optional>

#include "engine/ui/ui_rig.h"

namespace nh::uitest {
namespace {

constexpr float kHalfW = Canvas::kWidth / 2;  // 88.89 canvas units
// Comes to 50. The table uses that as plain numbers too, as in -43 = -50 + 17 - 10, so a different
// canvas height breaks those rows.
constexpr float kHalfH = Canvas::kHeight / 2;

struct RectSpec {
  // The size is added to the span between the anchors. With equal anchors it is the element's full
  // size; with anchors from 0 to 1, a width of -20 means 20 less than the parent.
  Vec2 anchorMin, anchorMax, pivot, size, anchored;
};

struct RectCase {
  const char* name;
  // Without a value the element sits directly on the canvas.
  std::optional<RectSpec> parent;  // a UI parent between the canvas and the element
  RectSpec rect;
  Vec2 canvasPos;     // where the pivot lands, canvas units (world / 0.1)
  LocalRect bounds;   // the element's rectangle, canvas units
  Vec2 apBottomLeft;  // anchored position after re-anchoring to (0, 0) keeping the world position
};

class Anchoring : public ::testing::TestWithParam<RectCase> {};

// Writes the rect's fields directly and sets the anchored position last, so that it is applied
// with the final anchors, pivot and size.
Entity* Build(World& w, Entity* parent, const RectSpec& s, const char* name) {
  Entity* e = w.create(name, parent);
  RectTransform& r = e->rect();
  r.anchorMin = s.anchorMin;
  r.anchorMax = s.anchorMax;
  r.pivot = s.pivot;
  r.size = s.size;
  e->setAnchoredPosition(s.anchored);
  return e;
}

TEST_P(Anchoring, PlacesThePivotAndTheRect) {
  const RectCase& c = GetParam();
  UiRig r;
  Entity* parent = c.parent ? Build(r.w, r.canvas, *c.parent, "Parent") : r.canvas;
  Entity* e = Build(r.w, parent, c.rect, "E");

  Vec3 p = e->position();
  EXPECT_NEAR(p.x, c.canvasPos.x * Canvas::kUnit, 1e-4f);
  EXPECT_NEAR(p.y, c.canvasPos.y * Canvas::kUnit, 1e-4f);
  EXPECT_NEAR(e->anchoredPosition().x, c.rect.anchored.x, 1e-3f);
  EXPECT_NEAR(e->anchoredPosition().y, c.rect.anchored.y, 1e-3f);
  LocalRect b = ElementBounds(*e);
  EXPECT_NEAR(b.min.x, c.bounds.min.x, 1e-3f);
  EXPECT_NEAR(b.min.y, c.bounds.min.y, 1e-3f);
  EXPECT_NEAR(b.max.x, c.bounds.max.x, 1e-3f);
  EXPECT_NEAR(b.max.y, c.bounds.max.y, 1e-3f);
  // Just inside and just outside each edge.
  Vec2 mid = b.centre();
  EXPECT_TRUE(ElementContains(*e, {b.min.x + 0.01f, mid.y}));
  EXPECT_TRUE(ElementContains(*e, {b.max.x - 0.01f, mid.y}));
  EXPECT_FALSE(ElementContains(*e, {b.min.x - 0.01f, mid.y}));
  EXPECT_FALSE(ElementContains(*e, {mid.x, b.max.y + 0.01f}));

  // Moving the world x by d moves the anchored x by d / 0.1.
  e->translate({0.25f, 0, 0});
  EXPECT_NEAR(e->anchoredPosition().x, c.rect.anchored.x + 2.5f, 1e-3f);
  // Undoes the move, because the checks below compare with the position taken at the start.
  e->translate({-0.25f, 0, 0});

  // Re-anchoring keeping the world position recomputes the anchored position, and
  // going back gives the original one.
  e->setAnchorsKeepWorld({0, 0}, {0, 0});
  EXPECT_NEAR(e->position().x, p.x, 1e-4f);
  EXPECT_NEAR(e->position().y, p.y, 1e-4f);
  EXPECT_NEAR(e->anchoredPosition().x, c.apBottomLeft.x, 1e-3f);
  EXPECT_NEAR(e->anchoredPosition().y, c.apBottomLeft.y, 1e-3f);
  // Anchors at the original values must bring back the original offset, so the round trip loses
  // nothing beyond rounding.
  e->setAnchorsKeepWorld(c.rect.anchorMin, c.rect.anchorMax);
  EXPECT_NEAR(e->anchoredPosition().x, c.rect.anchored.x, 1e-3f);
  EXPECT_NEAR(e->anchoredPosition().y, c.rect.anchored.y, 1e-3f);
}

// bottomRightCorner: the anchor is at (88.89, -50), so the pivot lands at (72.89, -33) and half
// the size gives y from -43 to -23. insideACornerPanel: the panel's top right corner is at
// (-kHalfW + 50, -20), so an offset of -2 puts the pivot at (-kHalfW + 48, -22), which is (38, 18)
// from the panel's bottom left.
INSTANTIATE_TEST_SUITE_P(
    Cases, Anchoring,
    ::testing::Values(
        RectCase{"centred", std::nullopt, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {20, 10}, {0, 0}},
                 {0, 0}, {{-10, -5}, {10, 5}}, {kHalfW, kHalfH}},
        RectCase{"bottomRightCorner", std::nullopt, {{1, 0}, {1, 0}, {.5f, .5f}, {20, 20}, {-16, 17}},
                 {kHalfW - 16, -kHalfH + 17}, {{kHalfW - 26, -43}, {kHalfW - 6, -23}}, {2 * kHalfW - 16, 17}},
        RectCase{"topLeftPivotTopLeft", std::nullopt, {{0, 1}, {0, 1}, {0, 1}, {7, 4}, {4, -4}},
                 {-kHalfW + 4, kHalfH - 4}, {{-kHalfW + 4, 42}, {-kHalfW + 11, 46}}, {4, 96}},
        RectCase{"pivotBottomRight", std::nullopt, {{.5f, .5f}, {.5f, .5f}, {1, 0}, {10, 6}, {0, 0}},
                 {0, 0}, {{-10, 0}, {0, 6}}, {kHalfW, kHalfH}},
        RectCase{"stretchedBoth", std::nullopt, {{0, 0}, {1, 1}, {.5f, .5f}, {-20, -10}, {5, 0}},
                 {5, 0}, {{5 - kHalfW + 10, -45}, {5 + kHalfW - 10, 45}}, {kHalfW + 5, kHalfH}},
        RectCase{"stretchedAlongTheTop", std::nullopt, {{0, 1}, {1, 1}, {.5f, 1}, {0, 10}, {0, -2}},
                 {0, 48}, {{-kHalfW, 38}, {kHalfW, 48}}, {kHalfW, kHalfH + 48}},
        RectCase{"insideACornerPanel", RectSpec{{0, 0}, {0, 0}, {0, 0}, {40, 20}, {10, 10}},
                 {{1, 1}, {1, 1}, {.5f, .5f}, {4, 4}, {-2, -2}},
                 {-kHalfW + 48, -22}, {{-kHalfW + 46, -24}, {-kHalfW + 50, -20}}, {38, 18}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ElementRect, RotationTurnsTheHitArea) {
  UiRig r;
  Entity* e = UiRig::Place(r.w.create("Bar", r.canvas), {0, 0}, {20, 4});
  EXPECT_TRUE(ElementContains(*e, {9, 0}));
  EXPECT_FALSE(ElementContains(*e, {0, 9}));
  // The bar reaches 10 along its length and 2 across. A quarter turn swaps the two, so (9, 0)
  // falls outside and (0, 9) inside, and the bounds become 4 wide and 20 high.
  e->setLocalRotation(90);
  EXPECT_FALSE(ElementContains(*e, {9, 0}));
  EXPECT_TRUE(ElementContains(*e, {0, 9}));
  LocalRect b = ElementBounds(*e);
  EXPECT_NEAR(b.max.y - b.min.y, 20, 1e-3f);
  EXPECT_NEAR(b.max.x - b.min.x, 4, 1e-3f);
}

TEST(CanvasRect, ElementsBuiltBeforeTheCanvasHookKeepTheirAnchoredPositions) {
  // The loader builds a whole tree before any creation hook, so the canvas's rect
  // does not exist yet when its children are anchored.
  UiRig r;
  Entity* hud = r.w.createDeferred("HUD", nullptr);
  hud->add<Canvas>();
  Entity* life = r.w.createDeferred("Life", hud);
  // Anchors and pivot all go to the parent's top left corner.
  life->rect().anchorMin = life->rect().anchorMax = life->rect().pivot = {0, 1};
  life->rect().size = {7, 4};
  life->setAnchoredPosition({4, -4});
  Entity* icon = r.w.createDeferred("Icon", life);
  icon->rect().anchorMin = {0, 0};
  icon->rect().anchorMax = {1, 1};
  // With anchors from corner to corner, a zero size makes the icon as large as its parent, 7 x 4.
  icon->rect().size = {0, 0};
  icon->setAnchoredPosition({1, 0});
  // Activation gives the canvas its rect; the children must then be placed from it with their
  // anchored positions unchanged.
  r.w.activateBuilt(hud);

  EXPECT_NEAR(life->anchoredPosition().x, 4, 1e-4f);
  EXPECT_NEAR(life->anchoredPosition().y, -4, 1e-4f);
  EXPECT_NEAR(life->position().x, (-kHalfW + 4) * Canvas::kUnit, 1e-4f);
  EXPECT_NEAR(life->position().y, (kHalfH - 4) * Canvas::kUnit, 1e-4f);
  EXPECT_NEAR(icon->anchoredPosition().x, 1, 1e-4f);
  // From the canvas's left edge: 4 to Life's left side, 3.5 to its middle, and the icon's own
  // offset of 1.
  EXPECT_NEAR(ElementCentre(*icon).x, -kHalfW + 4 + 3.5f + 1, 1e-3f);
}

TEST(CanvasRect, AScreenCanvasUnderAPlainEntityStillMapsCanvasUnitsToTheView) {
  UiRig r;
  Entity* holder = r.w.create("VarHandler");
  // Neither this offset nor the scale below may reach the canvas: the score is still expected at x
  // = 0 and y = (50 - 5) * 0.1 = 4.5.
  holder->setLocalPosition({3, -2, 0});
  holder->setLocalScale({2, 2, 1});
  Entity* hud = r.w.create("HUD", holder);
  hud->add<Canvas>();
  Entity* score = UiRig::Place(r.w.create("Score", hud), {0, 0}, {10, 10});
  // Place assumes centred anchors, so the anchored position is set again after moving them to the
  // top centre.
  score->setAnchors({0.5f, 1}, {0.5f, 1});
  score->setAnchoredPosition({0, -5});
  EXPECT_NEAR(score->position().x, 0, 1e-4f);
  EXPECT_NEAR(score->position().y, (kHalfH - 5) * Canvas::kUnit, 1e-4f);
}

TEST(CanvasGeometry, PixelsOfTheLetterboxedViewMapToCanvasUnits) {
  // The view covers x from 160 to 1760 and y from 0 to 900 in window pixels.
  PixelRect view{160, 0, 1600, 900};  // a 16:9 view pillarboxed in a wider window
  struct P { Vec2 px, canvas; };
  // Pixel y grows downwards and canvas y upwards, so the view's top left corner has a positive
  // canvas y. For (560, 675), x is 400 / 1600 = a quarter across and y is three quarters down,
  // which gives minus half of each half-size.
  for (const P& c : {P{{160, 0}, {-kHalfW, kHalfH}}, P{{960, 450}, {0, 0}}, P{{1760, 900}, {kHalfW, -kHalfH}},
                     P{{560, 675}, {-kHalfW / 2, -kHalfH / 2}}}) {
    Vec2 got = PixelToCanvas(c.px, view);
    EXPECT_NEAR(got.x, c.canvas.x, 1e-3f);
    EXPECT_NEAR(got.y, c.canvas.y, 1e-3f);
    // The inverse must return to the starting pixel, including the offset of the view.
    Vec2 back = CanvasToPixel(got, view);
    EXPECT_NEAR(back.x, c.px.x, 1e-2f);
    EXPECT_NEAR(back.y, c.px.y, 1e-2f);
  }
}

}  // namespace
}  // namespace nh::uitest
