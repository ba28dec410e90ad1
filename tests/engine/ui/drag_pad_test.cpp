#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/drag_pad.h"
#include "engine/ui/ui_rig.h"

namespace nh::uitest {
namespace {

// The drag control over the left two-thirds of the screen, full deflection at 60 canvas
// units a second (one unit a frame), with a mark below it and a button drawn over it.
struct DragRig {
  UiRig r;
  Entity* zone;
  Entity* mark;
  DragPad* pad;
  Button* over;
  DragRig() {
    zone = r.w.createDeferred("Drag", r.canvas);
    zone->rect().anchorMin = {0, 0};
    zone->rect().anchorMax = {2.f / 3, 1};
    zone->rect().size = {0, 0};
    mark = r.w.createDeferred("Mark", zone);
    mark->rect().size = {10, 10};
    mark->add<Image>();
    pad = zone->add<DragPad>();
    pad->fullSpeed = 60;
    r.w.activateBuilt(zone);
    over = r.button("Over", {0, -40}, {10, 10});
    r.step();
  }
  Vec2 axes() { return {GetAxis(r.w, "Horizontal"), GetAxis(r.w, "Vertical")}; }
};

struct TravelCase {
  const char* name;
  Vec2 travel;  // canvas units in one frame
  Vec2 axes;
};

class DragTravel : public ::testing::TestWithParam<TravelCase> {};

TEST_P(DragTravel, AFramesTravelIsTheAxesUpToFullDeflection) {
  const TravelCase& c = GetParam();
  DragRig g;
  g.r.input().pointerDown(1, {-40, 0});
  g.r.step();
  EXPECT_EQ(g.axes(), (Vec2{0, 0})) << "landing steers nothing";
  g.r.input().pointerMove(1, Vec2{-40, 0} + c.travel * 0.5f);
  g.r.input().pointerMove(1, Vec2{-40, 0} + c.travel);
  g.r.step();
  EXPECT_NEAR(g.axes().x, c.axes.x, 1e-4f);
  EXPECT_NEAR(g.axes().y, c.axes.y, 1e-4f);
  g.r.step();
  EXPECT_EQ(g.axes(), (Vec2{0, 0})) << "a finger at rest reads as rest";
}

INSTANTIATE_TEST_SUITE_P(Cases, DragTravel,
                         ::testing::Values(TravelCase{"Slow", {0.5f, -0.25f}, {0.5f, -0.25f}},
                                           TravelCase{"Full", {1, 0}, {1, 0}},
                                           TravelCase{"FasterIsCutToFull", {3, 4}, {0.6f, 0.8f}},
                                           TravelCase{"None", {0, 0}, {0, 0}}),
                         [](const auto& i) { return std::string(i.param.name); });

// Only fingers that land inside the zone and on no button; the mark shows at the finger
// while it is down; switched off, the pad lets go and publishes nothing.
TEST(DragPad, TakesFingersInItsZoneShowsTheMarkAndLetsGoWhenOff) {
  DragRig g;
  EXPECT_FALSE(g.mark->get<Image>()->enabled());
  for (Vec2 at : {Vec2{70, 0}, Vec2{0, -40}}) {
    g.r.input().pointerDown(2, at);
    g.r.step();
    EXPECT_FALSE(g.pad->held()) << at.x << "," << at.y;
    g.r.input().pointerUp(2, at);
    g.r.step();
  }
  g.r.input().pointerDown(1, {-40, 10});
  g.r.step();
  ASSERT_TRUE(g.pad->held());
  EXPECT_TRUE(g.mark->get<Image>()->enabled());
  EXPECT_NEAR(ElementCentre(*g.mark).x, -40, 1e-3f);
  g.pad->setEnabled(false);
  EXPECT_FALSE(g.pad->held());
  EXPECT_FALSE(g.mark->get<Image>()->enabled());
  g.r.input().pointerMove(1, {-30, 10});
  g.r.step();
  EXPECT_EQ(g.axes(), (Vec2{0, 0}));
  g.pad->setEnabled(true);
  g.r.input().pointerMove(1, {-20, 10});
  g.r.step();
  EXPECT_EQ(g.axes(), (Vec2{0, 0})) << "a finger it let go of is not taken back";
}

}  // namespace
}  // namespace nh::uitest
