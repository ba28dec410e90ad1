// Overlay canvases on windows of other shapes, and touch controls that keep out of
// the way: where the controls go, where fingers land, what drawing shows.
#include <nlohmann/json.hpp>

#include "engine/core/dump.h"
#include "engine/data/assets.h"
#include "engine/input/input_system.h"
#include "engine/ui/joystick.h"
#include "engine/render/draw_list.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_rig.h"

namespace nh::uitest {
namespace {

// An overlay canvas with a button in each bottom corner, as the controls sit.
struct Corners {
  UiRig r;
  Entity* overlay;
  Button *left, *right;
  Entity* stage;  // a stage canvas (not an overlay) with a rect spanning it
  explicit Corners(float aspect) {
    r.canvas->get<Canvas>()->overlay = false;  // the stage's
    r.w.setWindowAspect(aspect);
    overlay = r.w.create("Controls");
    overlay->add<Canvas>();
    left = r.button("Left", {}, {20, 20}, overlay);
    left->entity().add<Image>()->sprite.name = "left";
    // Both anchors sit on the bottom left corner, so the position is an offset from it: a 20 unit
    // button centred at 15, 15 covers 5 to 25 from each edge.
    left->entity().rect().anchorMin = left->entity().rect().anchorMax = {0, 0};
    left->entity().setAnchoredPosition({15, 15});
    right = r.button("Right", {}, {20, 20}, overlay);
    right->entity().rect().anchorMin = right->entity().rect().anchorMax = {1, 0};
    right->entity().setAnchoredPosition({-15, 15});
    right->entity().add<Image>()->sprite.name = "right";
    stage = r.w.create("Stage", r.canvas);
    // Anchors spread over the whole parent with no size of its own make the rect exactly as wide
    // as its canvas, which is how the tests read the stage canvas's width.
    stage->rect().anchorMin = {0, 0};
    stage->rect().anchorMax = {1, 1};
    stage->rect().size = {0, 0};
  }
};

struct ShapeCase {
  const char* name;
  float aspect;
  float halfWidth;  // of the overlay canvas, canvas units
};

class OverlayOnAWindow : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(OverlayOnAWindow, SpansItsWidthWhileTheStageStaysSixteenByNine) {
  const ShapeCase& c = GetParam();
  Corners k(c.aspect);
  EXPECT_NEAR(k.overlay->rectSize().x, 2 * c.halfWidth, 1e-3f);
  k.r.step();
  EXPECT_NEAR(k.stage->rectSize().x, Canvas::kWidth, 1e-3f) << "the stage canvas, not an overlay, keeps the view's width";
  const Vec2 l = ElementCentre(k.left->entity()), rt = ElementCentre(k.right->entity());
  EXPECT_NEAR(l.x, -c.halfWidth + 15, 1e-3f);
  EXPECT_NEAR(rt.x, c.halfWidth - 15, 1e-3f);
  EXPECT_NEAR(rt.y, -50 + 15, 1e-3f);
  // A finger on each lands on its own control.
  k.r.input().pointerDown(1, l);
  k.r.input().pointerDown(2, rt + Vec2{8, -8});
  k.r.step();
  EXPECT_TRUE(k.left->pressed());
  EXPECT_TRUE(k.right->pressed());
  k.r.input().pointerUp(1, l);
  k.r.input().pointerUp(2, rt);
  k.r.step();
  EXPECT_EQ(k.r.log(), (std::vector<std::string>{"Left:press", "Right:press", "Left:release", "Left:click", "Right:release", "Right:click"}));
  // Drawn where they are, not cut away as outside the view.
  DrawList d;
  BuildDrawList(k.r.w, d);
  EXPECT_NEAR(d.overlayHalf.x, c.halfWidth * Canvas::kUnit, 1e-4f);
  EXPECT_EQ(d.overlayFrom, 0u) << "nothing but overlay here";
  ASSERT_EQ(d.items.size(), 2u);
  EXPECT_NEAR(d.items[1].tx, (c.halfWidth - 15) * Canvas::kUnit, 1e-4f);
}

// The half width is 50, half the view's height, times the aspect: 2:1 gives 100. At 3:4 that would
// be 37.5, yet the case expects 88.89, so the overlay does not shrink below the 16:9 view.
INSTANTIATE_TEST_SUITE_P(Shapes, OverlayOnAWindow,
                         ::testing::Values(ShapeCase{"SixteenByNine", 16.f / 9, 50.f * 16 / 9},
                                           ShapeCase{"TwentyOneByNine", 21.f / 9, 50.f * 21 / 9},
                                           ShapeCase{"TwoByOne", 2, 100},
                                           ShapeCase{"TallerKeepsTheView", 3.f / 4, 50.f * 16 / 9}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(OverlayOnAWindow, FollowsTheWindowWhenItChangesShape) {
  Corners k(16.f / 9);
  const float before = ElementCentre(k.right->entity()).x;
  k.r.w.setWindowAspect(21.f / 9);
  k.r.step();
  EXPECT_NEAR(ElementCentre(k.right->entity()).x, before + 50.f * (21.f - 16.f) / 9, 1e-3f);
  EXPECT_NEAR(k.right->entity().anchoredPosition().x, -15, 1e-4f) << "anchored where the data put it";
  k.r.input().pointerDown(1, ElementCentre(k.right->entity()));
  k.r.step();
  EXPECT_TRUE(k.right->pressed());
}

// The shipped stage's controls on a 21:9 window: the fire button in the right-hand
// margin takes the finger there.
TEST(OverlayOnAWindow, Stage1ControlsReachTheMarginsOfAWideWindow) {
  Assets assets({NH_DEFAULT_ASSETS});
  World w;
  assets.attach(w);
  w.setFixedStep(true);
  w.setWindowAspect(21.f / 9);
  ASSERT_TRUE(w.loadSceneNow("Stage1"));
  Entity* fire = w.find("FireButton");
  Entity* stick = w.find("Joystick");
  ASSERT_TRUE(fire && stick);
  const float half = 50.f * 21 / 9;
  EXPECT_GT(ElementBounds(*fire).max.x, Canvas::kWidth / 2) << "past the 16:9 view's edge";
  EXPECT_LE(ElementBounds(*fire).max.x, half + 1e-3f);
  EXPECT_LT(ElementBounds(*stick).min.x, -Canvas::kWidth / 2);
  auto& ui = w.system<UiSystem>();
  InputSystem& input = w.system<InputSystem>();
  EXPECT_EQ(ui.buttonAt(ElementCentre(*fire)), fire->get<Button>());
  input.pointerDown(3, ElementCentre(*fire));
  w.step(1.f / 60);
  EXPECT_TRUE(fire->get<Button>()->pressed());
  input.pointerUp(3, ElementCentre(*fire));
  w.step(1.f / 60);
  // The world view is still 16:9: the stage canvas did not widen.
  EXPECT_NEAR(w.findWithTag("Canvas")->rectSize().x, Canvas::kWidth, 1e-3f);
}

// ---- touch controls ----

struct Controls {
  UiRig r;
  Entity* root;
  Button* fire;
  Joystick* stick;
  TouchControls* tc;
  Controls() {
    // The root is created deferred and activated once its components and their fields are set, so
    // activation already finds the alphas and the fade time.
    root = r.w.createDeferred("ControlCam", nullptr);
    root->add<Canvas>();
    tc = root->add<TouchControls>();
    tc->idleAlpha = 0.4f;
    tc->heldAlpha = 1;
    tc->fadeTime = 0.25f;
    r.w.activateBuilt(root);
    fire = r.button("Fire", {60, -30}, {20, 20}, root);
    fire->entity().add<Image>()->sprite.name = "fire";
    Entity* j = r.w.createDeferred("Joystick", root);
    UiRig::Place(j, {-60, -25}, {30, 30});
    Entity* base = UiRig::Place(r.w.createDeferred("Base", j), {}, {30, 30});
    base->add<Image>()->sprite.name = "base";
    Entity* knob = UiRig::Place(r.w.createDeferred("Stick", j), {}, {12, 12});
    knob->add<Image>()->sprite.name = "knob";
    // The stick is added after its base and knob exist, and the whole is activated last, so that
    // the children are there when it starts.
    stick = j->add<Joystick>();
    r.w.activateBuilt(j);
  }
  // Builds a fresh draw list and gives the alpha of the first item with that sprite name. Zero can
  // mean drawn fully transparent as well as not drawn at all.
  float alphaOf(const char* sprite) {
    DrawList d;
    BuildDrawList(r.w, d);
    for (auto& it : d.items)
      if (it.name && *it.name == sprite) return it.color.a;
    return 0;  // not drawn
  }
};

TEST(TouchControls, TranslucentUntilTouchedThenFullWhileHeld) {
  Controls c;
  c.r.step();
  EXPECT_NEAR(c.alphaOf("fire"), 0.4f, 1e-4f);
  EXPECT_NEAR(c.alphaOf("knob"), 0.4f, 1e-4f);
  c.r.input().pointerDown(1, {60, -30});
  c.r.input().pointerDown(2, {-60, -25});
  c.r.step();
  EXPECT_NEAR(c.alphaOf("fire"), 1, 1e-4f) << "the held button";
  EXPECT_NEAR(c.alphaOf("base"), 1, 1e-4f) << "the held stick, base and all";
  c.r.input().pointerUp(1, {60, -30});
  c.r.step();
  EXPECT_NEAR(c.alphaOf("fire"), 0.4f, 1e-4f);
  EXPECT_NEAR(c.alphaOf("knob"), 1, 1e-4f);
  EXPECT_EQ(c.fire->entity().get<Image>()->color, Color::White()) << "the colour the data set is untouched";
}

TEST(TouchControls, HideWhileKeysAreUsedAndComeBackWithTheNextTouch) {
  Controls c;
  c.r.step();
  c.r.input().keyDown("Right");
  c.r.step();
  EXPECT_GT(c.tc->visibility(), 0.5f) << "fading, not gone at once";
  c.r.step(15);
  EXPECT_EQ(c.tc->visibility(), 0);
  EXPECT_EQ(c.alphaOf("fire"), 0) << "hidden";
  EXPECT_TRUE(c.fire->interactable) << "hiding is drawing only";
  EXPECT_TRUE(c.fire->entity().activeSelf());
  nlohmann::json d = DumpEntity(*c.root);
  EXPECT_EQ(d["components"]["touchControls"]["hidden"], true);
  // The touch that brings them back also presses what it lands on.
  c.r.input().pointerDown(1, {60, -30});
  c.r.step();
  EXPECT_EQ(c.r.log(), (std::vector<std::string>{"Fire:press"}));
  c.r.step(15);
  EXPECT_EQ(c.tc->visibility(), 1);
  EXPECT_NEAR(c.alphaOf("fire"), 1, 1e-4f);
  // A gamepad stick off rest counts as keys; at rest it does not.
  c.r.input().pointerUp(1, {60, -30});
  c.r.w.system<InputSystem>().setPadStick({0.1f, 0});
  c.r.step();
  EXPECT_EQ(c.r.input().lastInput(), InputSystem::LastInput::Touch);
  c.r.w.system<InputSystem>().setPadStick({0.9f, 0});
  c.r.step();
  EXPECT_EQ(c.r.input().lastInput(), InputSystem::LastInput::Keys);
}

TEST(TouchControls, StayWhenTheyAreNotToHideWithKeys) {
  Controls c;
  c.tc->hideWithKeys = false;
  c.r.input().keyDown("Space");
  c.r.step(20);
  EXPECT_EQ(c.tc->visibility(), 1);
  EXPECT_NEAR(c.alphaOf("knob"), 0.4f, 1e-4f);
}

// Locked, the set hides whichever input came last, and its stand-in (the HUD's copy of
// what a control shows) stays out too; unlocked, both follow the input again.
struct LockCase {
  const char* name;
  const char* key;  // the last input a key, or a touch when nullptr
  bool locked;
  float visibility, standIn;
};

class TouchControlsLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(TouchControlsLock, HidesTheSetAndItsStandIn) {
  const LockCase& k = GetParam();
  Controls c;
  c.r.step();
  if (k.key) {
    c.r.input().keyDown(k.key);
  } else {
    c.r.input().pointerDown(1, {0, 40});
    c.r.input().pointerUp(1, {0, 40});
  }
  c.tc->setLocked(k.locked);
  c.r.step(20);
  EXPECT_EQ(c.tc->visibility(), k.visibility);
  EXPECT_EQ(c.tc->standIn(), k.standIn);
  EXPECT_EQ(c.alphaOf("fire"), k.visibility * 0.4f);
  EXPECT_EQ(DumpEntity(*c.root)["components"]["touchControls"]["locked"], k.locked);
  EXPECT_TRUE(c.fire->interactable) << "the lock's look is drawing only";
  c.tc->setLocked(false);
  c.r.step(20);
  EXPECT_EQ(c.tc->visibility(), k.key ? 0 : 1);
  EXPECT_EQ(c.tc->standIn(), k.key ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchControlsLock,
                         ::testing::Values(LockCase{"touchedUnlocked", nullptr, false, 1, 0},
                                           LockCase{"keysUnlocked", "Right", false, 0, 1},
                                           LockCase{"touchedLocked", nullptr, true, 0, 0},
                                           LockCase{"keysLocked", "Right", true, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::uitest
