/*
 * Checks that an on-screen stick turns a finger's place into the Horizontal and Vertical axes, and
 * that it gives up the finger and returns to rest when it should. Each test builds its own
 * StickRig, feeds it pointer events and reads the axes back by name. The down, move and up helpers
 * run one world step after their event; a test that needs several events in one step talks to the
 * input system directly. Positions are canvas units from the canvas centre, mostly written as
 * kCentre plus an offset.
 */
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_rig.h"

namespace nh::uitest {
namespace {

constexpr float kHalfW = Canvas::kWidth / 2;
using Log = std::vector<std::string>;

// The on-screen stick in the bottom-left corner: base 30 x 30 centred at anchored
// (20, 20) from the corner, a 12 x 12 stick on it, travel radius 10; a fire button
// on the right.
struct StickRig {
  UiRig r;
  Entity* joy;
  Entity* base;
  Entity* stick;
  Joystick* js;
  Button* fire;
  // The base centre as a pointer position: the corner is at (-kHalfW, -50), and anchored (20, 20)
  // from there gives (-kHalfW + 20, -30). It must change together with the anchored position set
  // in the constructor.
  static constexpr Vec2 kCentre{-kHalfW + 20, -30};
  static constexpr Vec2 kFire{60, -30};

  // Everything is built deferred, so the images, the radius and hideOnRelease are all in place
  // before activateBuilt brings the Joystick to life.
  explicit StickRig(bool hideOnRelease = false) {
    joy = r.w.createDeferred("Joystick", r.canvas);
    joy->rect().anchorMin = joy->rect().anchorMax = {0, 0};
    joy->rect().size = {30, 30};
    joy->setAnchoredPosition({20, 20});
    base = r.w.createDeferred("Base", joy);
    base->rect().size = {30, 30};
    base->add<Image>();
    stick = r.w.createDeferred("Stick", base);
    stick->rect().size = {12, 12};
    stick->add<Image>();
    js = joy->add<Joystick>();
    js->radius = 10;
    js->hideOnRelease = hideOnRelease;
    r.w.activateBuilt(joy);
    fire = r.button("Fire", kFire, {20, 20});
    r.step();
  }
  void down(int f, Vec2 at) { r.input().pointerDown(f, at); r.step(); }
  void move(int f, Vec2 at) { r.input().pointerMove(f, at); r.step(); }
  void up(int f, Vec2 at) { r.input().pointerUp(f, at); r.step(); }
  Vec2 axes() { return {GetAxis(r.w, "Horizontal"), GetAxis(r.w, "Vertical")}; }
  // Measured from the fixed kCentre and not from the base entity, so a base that drifted would
  // show up here too.
  Vec2 stickOffset() const { return ElementCentre(*stick) - kCentre; }  // canvas units
  // Looks at the Image's enabled flag, not at whether the entity is active.
  bool drawn(Entity* e) const { return e->get<Image>()->enabled(); }
};

struct DragCase {
  const char* name;
  Vec2 offset;      // finger from the base centre, canvas units
  Vec2 axes;        // expected
  Vec2 stickAt;     // expected stick offset from the base centre
};

class StickDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(StickDrag, AxesFollowTheFingerClampedToTheRadius) {
  const DragCase& c = GetParam();
  StickRig s;
  // Landing off centre shows that the deflection is measured from the base centre, not from the
  // landing point: halfRight travels (4, -1) from here yet must read 0.5, not 0.4.
  s.down(0, StickRig::kCentre + Vec2{1, 1});
  s.move(0, StickRig::kCentre + c.offset);
  Vec2 a = s.axes();
  EXPECT_NEAR(a.x, c.axes.x, 1e-4f);
  EXPECT_NEAR(a.y, c.axes.y, 1e-4f);
  EXPECT_NEAR(s.stickOffset().x, c.stickAt.x, 1e-3f);
  EXPECT_NEAR(s.stickOffset().y, c.stickAt.y, 1e-3f);
  s.up(0, StickRig::kCentre + c.offset);
  EXPECT_EQ(s.axes(), (Vec2{0, 0}));
  EXPECT_NEAR(s.stickOffset().x, 0, 1e-4f);
  EXPECT_NEAR(s.stickOffset().y, 0, 1e-4f);
}

// Up to the radius of 10 an axis is offset / 10, so (-3, 4) reads (-0.3, 0.4). Beyond it the
// offset is scaled back along its direction: (30, 40) is 50 long, times 10 / 50 gives (6, 8), read
// as (0.6, 0.8).
INSTANTIATE_TEST_SUITE_P(
    Cases, StickDrag,
    ::testing::Values(DragCase{"halfRight", {5, 0}, {0.5f, 0}, {5, 0}},
                      DragCase{"fullDown", {0, -10}, {0, -1}, {0, -10}},
                      DragCase{"diagonalInside", {-3, 4}, {-0.3f, 0.4f}, {-3, 4}},
                      DragCase{"farOutsideClampsAlongTheDirection", {30, 40}, {0.6f, 0.8f}, {6, 8}},
                      DragCase{"farLeftOutsideTheBase", {-50, 0}, {-1, 0}, {-10, 0}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Joystick, OneFingerOnTheStickAnotherOnTheFireButton) {
  StickRig s;
  // Both landings and the move go in before a single step, so the two fingers must be told apart
  // by their ids within one frame.
  s.r.input().pointerDown(0, StickRig::kCentre);
  s.r.input().pointerDown(1, StickRig::kFire);
  s.r.input().pointerMove(0, StickRig::kCentre + Vec2{0, 6});
  s.r.step();
  EXPECT_EQ(s.r.log(), (Log{"Fire:press"}));
  EXPECT_NEAR(s.axes().y, 0.6f, 1e-4f);
  s.up(1, StickRig::kFire);
  EXPECT_NEAR(s.axes().y, 0.6f, 1e-4f) << "lifting the fire finger leaves the stick held";
  s.move(0, StickRig::kCentre + Vec2{-2, 0});
  EXPECT_NEAR(s.axes().x, -0.2f, 1e-4f);
  s.up(0, StickRig::kCentre);
  EXPECT_EQ(s.r.log(), (Log{"Fire:press", "Fire:release", "Fire:click"}));
  EXPECT_EQ(s.axes(), (Vec2{0, 0}));
}

TEST(Joystick, AFingerOutsideItsZoneIsNotTaken) {
  StickRig s;
  // The base reaches 15 from its centre, so 16 misses. Sliding onto the centre afterwards must not
  // help: only the landing decides.
  s.down(0, StickRig::kCentre + Vec2{16, 0});  // just right of the base
  s.move(0, StickRig::kCentre);
  EXPECT_FALSE(s.js->held());
  EXPECT_EQ(s.axes(), (Vec2{0, 0}));
  // A touch zone wider than the base takes it.
  s.up(0, StickRig::kCentre);
  // Half of 60 is 30, so the same 16 now lands inside; it exceeds the radius of 10, hence the axis
  // reads 1.
  s.js->zoneSize = {60, 40};
  s.down(0, StickRig::kCentre + Vec2{16, 0});
  EXPECT_TRUE(s.js->held());
  EXPECT_NEAR(s.axes().x, 1, 1e-4f);
}

TEST(Joystick, ASecondFingerDoesNotStealTheStick) {
  StickRig s;
  s.down(0, StickRig::kCentre + Vec2{4, 0});
  s.down(1, StickRig::kCentre + Vec2{-4, 0});
  s.move(1, StickRig::kCentre + Vec2{-8, 0});
  // Still 4 / 10 from the first finger; the second one would have given -0.8.
  EXPECT_NEAR(s.axes().x, 0.4f, 1e-4f);
  s.up(1, StickRig::kCentre);
  EXPECT_TRUE(s.js->held());
}

struct ResetCase {
  const char* name;
  bool hideOnRelease;
};

class StickReset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(StickReset, BackToRestAndLetsGoOfTheFinger) {
  StickRig s(GetParam().hideOnRelease);
  s.down(0, StickRig::kCentre + Vec2{7, -7});
  ASSERT_NE(s.axes(), (Vec2{0, 0}));
  ASSERT_TRUE(s.drawn(s.stick));
  // No step follows, so the axes, the held state and the images must all be back at rest as soon
  // as reset returns.
  s.js->reset();
  EXPECT_EQ(s.axes(), (Vec2{0, 0}));
  EXPECT_FALSE(s.js->held());
  EXPECT_NEAR(s.stickOffset().x, 0, 1e-4f);
  EXPECT_NEAR(s.stickOffset().y, 0, 1e-4f);
  EXPECT_EQ(s.drawn(s.base), !GetParam().hideOnRelease);
  EXPECT_EQ(s.drawn(s.stick), !GetParam().hideOnRelease);
  // The finger that held it moves on: the stick stays at rest until a new touch.
  s.move(0, StickRig::kCentre + Vec2{-9, 0});
  EXPECT_EQ(s.axes(), (Vec2{0, 0}));
  s.up(0, StickRig::kCentre);
  s.down(1, StickRig::kCentre + Vec2{0, 3});
  EXPECT_NEAR(s.axes().y, 0.3f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StickReset, ::testing::Values(ResetCase{"shown", false}, ResetCase{"hidden", true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Joystick, ResetIsReachableByName) {
  StickRig s;
  s.down(0, StickRig::kCentre + Vec2{5, 0});
  std::string err;
  // Goes through the registry with a "Component.method" string, so renaming either part breaks
  // callers that use the name.
  ASSERT_TRUE(Registry::instance().invoke(*s.joy, "Joystick.reset", &err)) << err;
  EXPECT_EQ(s.axes(), (Vec2{0, 0}));
}

TEST(Joystick, HideOnReleaseShowsItOnlyWhileHeld) {
  StickRig s(true);
  EXPECT_FALSE(s.drawn(s.base));
  EXPECT_FALSE(s.drawn(s.stick));
  s.down(0, StickRig::kCentre);
  EXPECT_TRUE(s.drawn(s.base));
  EXPECT_TRUE(s.drawn(s.stick));
  s.up(0, StickRig::kCentre);
  EXPECT_FALSE(s.drawn(s.base));
  EXPECT_TRUE(s.js->hidden());
}

TEST(Joystick, DeactivatingTheStickWithdrawsItsAxes) {
  StickRig s;
  s.down(0, StickRig::kCentre + Vec2{0, -5});
  ASSERT_NEAR(s.axes().y, -0.5f, 1e-4f);
  // Switches off the Stick child, not the entity that carries the Joystick; the component has to
  // notice that its stick is gone.
  s.stick->setActive(false);
  EXPECT_EQ(s.axes(), (Vec2{0, 0})) << "at once, not a frame later";
  s.r.step();
  // Finger 0 was never lifted, so coming back must not pick it up again.
  s.stick->setActive(true);
  EXPECT_EQ(s.axes(), (Vec2{0, 0})) << "the finger was let go meanwhile";
  EXPECT_FALSE(s.js->held());
  // While the stick is off it takes no finger at all.
  s.stick->setActive(false);
  s.down(1, StickRig::kCentre + Vec2{5, 0});
  EXPECT_FALSE(s.js->held());
}

TEST(Joystick, HardwareAxesPassOnlyWhileTheStickIsAtRest) {
  StickRig s;
  InputSystem& in = s.r.w.system<InputSystem>();
  s.r.input().keyDown("Right");
  s.r.input().keyDown("W");
  s.r.step();
  EXPECT_EQ(s.axes(), (Vec2{1, 1}));
  // Both keys stay down during the touch. The vertical axis therefore reads 0 instead of 1, and
  // (1, 1) returns once the finger lifts.
  s.down(0, StickRig::kCentre + Vec2{-5, 0});
  EXPECT_NEAR(s.axes().x, -0.5f, 1e-4f);
  EXPECT_EQ(s.axes().y, 0) << "the deflected stick rules both axes";
  s.up(0, StickRig::kCentre);
  EXPECT_EQ(s.axes(), (Vec2{1, 1}));
  s.r.input().keyUp("Right");
  s.r.input().keyUp("W");
  in.setPadStick({0, -0.9f});
  s.r.step();
  // The range beyond the dead zone is stretched back to 0..1; with a dead zone of 0.2, for
  // instance, 0.9 would read 0.7 / 0.8 = 0.875.
  EXPECT_NEAR(s.axes().y, -(0.9f - in.deadZone) / (1 - in.deadZone), 1e-4f);
  s.stick->setActive(false);
  s.down(1, StickRig::kCentre + Vec2{5, 0});
  EXPECT_NEAR(s.axes().y, -(0.9f - in.deadZone) / (1 - in.deadZone), 1e-4f) << "no stick: the pad passes";
}

}  // namespace
}  // namespace nh::uitest
