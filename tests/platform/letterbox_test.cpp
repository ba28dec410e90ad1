// The 16:9 view in windows of every shape, and pointers mapped through it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ui.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/sdl_input.h"

namespace nh {
namespace {

// Checks how windows of different shapes map onto the 16:9 canvas, and how SDL events turn into
// game input. The first tests call the mapping functions directly: fit a view into the window,
// carry a window point to the canvas, ask whether it is in view, clamp it. The later ones feed
// hand-built SDL events to an SdlInput and read its pending queues, or drain them with fill. Tests
// that send pointer events give the window size first, because the same pixel lands elsewhere in
// another window. Canvas points count from the centre with y upwards, so these two constants are
// the right and top edges.
constexpr float kHalfW = Canvas::kWidth / 2, kHalfH = Canvas::kHeight / 2;

// Window y runs down and canvas y runs up, so a point above the middle of the window has a
// positive canvas y. A point in a bar keeps its true position beyond the half extents: the mapping
// itself does not clamp.
struct Probe {
  float px, py;  // window point
  Vec2 canvas;   // where it lands
  bool inView;
};

struct ShapeCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores, as gtest demands.
  const char* name;
  float winW, winH;
  // The expected view in window pixels, its corner measured from the window's top left.
  Letterbox view;
  std::vector<Probe> probes;
};

class LetterboxShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LetterboxShapes, FitsTheViewAndMapsPoints) {
  const ShapeCase& c = GetParam();
  Letterbox lb = FitLetterbox(c.winW, c.winH);
  EXPECT_NEAR(lb.x, c.view.x, 0.01f);
  EXPECT_NEAR(lb.y, c.view.y, 0.01f);
  EXPECT_NEAR(lb.w, c.view.w, 0.01f);
  EXPECT_NEAR(lb.h, c.view.h, 0.01f);
  // Tests the shape apart from the table, so a row with a mistyped view cannot agree with an
  // equally wrong fit.
  EXPECT_NEAR(lb.w / lb.h, 16.f / 9.f, 1e-4f);
  for (const Probe& p : c.probes) {
    SCOPED_TRACE(testing::Message() << "window point " << p.px << "," << p.py);
    // Maps through the fitted view, not the table's, so the two functions are tested together as
    // they are used.
    Vec2 got = WindowToCanvas(lb, p.px, p.py);
    // 0.02 canvas units is about a seventh of a pixel in a view 720 pixels high.
    EXPECT_NEAR(got.x, p.canvas.x, 0.02f);
    EXPECT_NEAR(got.y, p.canvas.y, 0.02f);
    // The corner probes land on the border itself and are expected in view, so the border counts
    // as inside.
    EXPECT_EQ(InView(got), p.inView);
  }
}

// The view takes the full window along one axis and is centred along the other. At 720 x 1280 its
// height is 720 * 9 / 16 = 405, leaving (1280 - 405) / 2 = 437.5 above and below. The canvas is
// 100 units high, so a pixel is 100 / view height units: the point 2500,100 in the wide window is
// 580 pixels past the view's right edge at 1920, or about 80.6 units beyond kHalfW.
INSTANTIATE_TEST_SUITE_P(
    Windows, LetterboxShapes,
    ::testing::Values(
        ShapeCase{"Exact",
                  1280, 720, {0, 0, 1280, 720},
                  {{640, 360, {0, 0}, true},
                   {0, 0, {-kHalfW, kHalfH}, true},
                   {1280, 720, {kHalfW, -kHalfH}, true},
                   {960, 180, {kHalfW / 2, kHalfH / 2}, true}}},
        ShapeCase{"WiderBarsLeftAndRight",
                  2560, 720, {640, 0, 1280, 720},
                  {{1280, 360, {0, 0}, true},
                   {640, 0, {-kHalfW, kHalfH}, true},
                   {1920, 720, {kHalfW, -kHalfH}, true},
                   {320, 360, {-kHalfW - 320 * 100.f / 720, 0}, false},   // left bar
                   {2500, 100, {kHalfW + 580 * 100.f / 720, (360 - 100) * 100.f / 720}, false}}},  // right bar
        ShapeCase{"TallerBarsTopAndBottom",
                  720, 1280, {0, 437.5f, 720, 405},
                  {{360, 640, {0, 0}, true},
                   {0, 437.5f, {-kHalfW, kHalfH}, true},
                   {720, 842.5f, {kHalfW, -kHalfH}, true},
                   {360, 100, {0, (640 - 100) * 100.f / 405}, false},      // top bar
                   {10, 1270, {(10 - 360) * 100.f / 405, -(1270 - 640) * 100.f / 405}, false}}},  // bottom bar
        ShapeCase{"SquareAtHalfScale",
                  1000, 1000, {0, 218.75f, 1000, 562.5f},
                  {{500, 500, {0, 0}, true}, {500, 100, {0, 400 * 100.f / 562.5f}, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Letterbox, ClampsPointsOntoTheView) {
  // Each axis is clamped on its own. Exact comparison works because a clamped value is the limit
  // itself, with no arithmetic after it.
  EXPECT_EQ(ClampToView({200, -70}), Vec2(kHalfW, -kHalfH));
  EXPECT_EQ(ClampToView({-10, 20}), Vec2(-10, 20));
  // Widened for a wide window, never narrowed below the view.
  EXPECT_EQ(ClampToView({200, -70}, 150), Vec2(150, -kHalfH));
  EXPECT_EQ(ClampToView({200, -70}, 10), Vec2(kHalfW, -kHalfH));
}

TEST(Letterbox, FingersReachTheWholeWidthOfAWideWindowOnly) {
  EXPECT_NEAR(TouchHalfWidth(1280, 720), kHalfW, 1e-3f);
  // Half the canvas height times the window's shape: 50 * 21 / 9 is about 116.7 units, against
  // about 88.9 for 16:9.
  EXPECT_NEAR(TouchHalfWidth(2520, 1080), 50.f * 21 / 9, 1e-3f);  // 21:9
  EXPECT_NEAR(TouchHalfWidth(720, 1280), kHalfW, 1e-3f);          // taller: bars above and below
  // x = -110 lies between those two half widths, so the same point is inside for the wide window
  // and outside for the 16:9 one.
  EXPECT_TRUE(InView({-110, 0}, TouchHalfWidth(2520, 1080)));
  EXPECT_FALSE(InView({-110, 0}, TouchHalfWidth(1280, 720)));
}

// ---- pointers through the SDL input layer ----

SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  // Zero stands for an ordinary mouse here; SDL_TOUCH_MOUSEID marks the mouse events SDL makes out
  // of touches.
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// The motion's button state stays zero, so a drag is recognised only if SdlInput remembers the
// earlier button press.
SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, not pixels: 0.25 across 1280
// is pixel 320, which is 320 left of the centre.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = nx;
  e.tfinger.y = ny;
  return e;
}

struct PointerCase {
  const char* name;
  float winW, winH;
  std::vector<SDL_Event> events;
  // Must match in number and order as well as in content; an empty list means that no event may
  // come through.
  std::vector<SdlInput::PointerEvent> expected;
};

class PointerRouting : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerRouting, DeliversEachFingerOnce) {
  const PointerCase& c = GetParam();
  SdlInput in;
  in.setWindow(c.winW, c.winH);
  for (auto& e : c.events) in.handle(e);
  const auto& got = in.pendingPointers();
  // Stops the test on a mismatch, since the loop below indexes both lists by the same number.
  ASSERT_EQ(got.size(), c.expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "event " << i);
    EXPECT_EQ(got[i].phase, c.expected[i].phase);
    // The id is SdlInput's own small number, not SDL's: the mouse is 0 and fingers take numbers
    // from 1, so SDL fingers 100 and 200 become 1 and 2.
    EXPECT_EQ(got[i].id, c.expected[i].id);
    EXPECT_NEAR(got[i].at.x, c.expected[i].at.x, 0.02f);
    EXPECT_NEAR(got[i].at.y, c.expected[i].at.y, 0.02f);
  }
}

const float kPx = 100.f / 720;  // canvas units per pixel at 720 high

// Where a press begins decides the whole gesture: one begun in a top bar delivers nothing, even
// after moving into the view, while one begun in the view is clamped at the edge. Side bars do
// take presses: 0.1 of 2560 is pixel 256, 1024 left of the centre, about -142 units. The sideways
// limit is the window's own edge, so pixel -100 counts as 0, which is 1280 pixels from the centre.
// kPx holds at 2560 x 720 too, as the view there is still 720 high.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerRouting,
    ::testing::Values(
        PointerCase{"MouseIsFingerZero", 1280, 720,
                    {MouseButton(true, 640, 360), MouseMove(740, 360), MouseButton(false, 740, 260)},
                    {{"down", 0, {0, 0}}, {"move", 0, {100 * kPx, 0}}, {"up", 0, {100 * kPx, 100 * kPx}}}},
        PointerCase{"MouseMovesWithoutAButtonAreNotDrags", 1280, 720, {MouseMove(10, 10), MouseMove(20, 20)}, {}},
        PointerCase{"ATapCountsOnceThoughTouchAlsoMovesTheMouse", 1280, 720,
                    {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), MouseButton(true, 640, 360, SDL_TOUCH_MOUSEID),
                     MouseMove(640, 360, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERUP, 7, 0.5f, 0.5f),
                     MouseButton(false, 640, 360, SDL_TOUCH_MOUSEID)},
                    {{"down", 1, {0, 0}}, {"up", 1, {0, 0}}}},
        PointerCase{"TwoFingersEachTheirOwn", 1280, 720,
                    {Finger(SDL_FINGERDOWN, 100, 0.25f, 0.5f), Finger(SDL_FINGERDOWN, 200, 0.75f, 0.5f),
                     Finger(SDL_FINGERMOTION, 100, 0.25f, 0.25f), Finger(SDL_FINGERUP, 200, 0.75f, 0.5f),
                     Finger(SDL_FINGERUP, 100, 0.25f, 0.25f)},
                    {{"down", 1, {-320 * kPx, 0}}, {"down", 2, {320 * kPx, 0}}, {"move", 1, {-320 * kPx, 180 * kPx}},
                     {"up", 2, {320 * kPx, 0}}, {"up", 1, {-320 * kPx, 180 * kPx}}}},
        PointerCase{"ALiftedFingersNumberIsUsedAgain", 1280, 720,
                    {Finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f), Finger(SDL_FINGERUP, 100, 0.5f, 0.5f),
                     Finger(SDL_FINGERDOWN, 300, 0.5f, 0.5f)},
                    {{"down", 1, {0, 0}}, {"up", 1, {0, 0}}, {"down", 1, {0, 0}}}},
        // A window wider than 16:9: the overlay canvases reach the side bars, and so do fingers.
        PointerCase{"ATouchInASideBarLandsBesideTheView", 2560, 720,
                    {Finger(SDL_FINGERDOWN, 5, 0.1f, 0.5f), Finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f),
                     Finger(SDL_FINGERUP, 5, 0.5f, 0.5f)},
                    {{"down", 1, {-1024 * kPx, 0}}, {"move", 1, {0, 0}}, {"up", 1, {0, 0}}}},
        PointerCase{"ADragPastTheWindowsSideStopsThere", 2560, 720,
                    {MouseButton(true, 1280, 360), MouseMove(-100, 360), MouseButton(false, -100, 300)},
                    {{"down", 0, {0, 0}}, {"move", 0, {-1280 * kPx, 0}}, {"up", 0, {-1280 * kPx, 60 * kPx}}}},
        PointerCase{"ATouchInATopBarPressesNothing", 720, 1280,
                    {Finger(SDL_FINGERDOWN, 5, 0.5f, 0.05f), Finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f),
                     Finger(SDL_FINGERUP, 5, 0.5f, 0.5f)},
                    {}},
        PointerCase{"ADragIntoATopBarStopsAtTheEdge", 720, 1280,
                    {Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), Finger(SDL_FINGERMOTION, 5, 0.5f, 0.05f),
                     Finger(SDL_FINGERUP, 5, 0.5f, 0.05f)},
                    {{"down", 1, {0, 0}}, {"move", 1, {0, kHalfH}}, {"up", 1, {0, kHalfH}}}},
        PointerCase{"MouseDownInTheTopBarIsIgnored", 720, 1280,
                    {MouseButton(true, 360, 50), MouseMove(360, 640), MouseButton(false, 360, 640)}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SdlKeys, NamesMatchTheBindingNames) {
  struct K {
    SDL_Keycode key;
    const char* name;
  };
  // The main and keypad enter keys share one name, so a single binding answers to both.
  for (K k : {K{SDLK_z, "Z"}, K{SDLK_SPACE, "Space"}, K{SDLK_ESCAPE, "Escape"}, K{SDLK_AC_BACK, "Back"},
              K{SDLK_RETURN, "Return"}, K{SDLK_KP_ENTER, "Return"}, K{SDLK_7, "7"}, K{SDLK_LEFT, "Left"}, K{SDLK_F5, ""}})
    EXPECT_EQ(SdlInput::KeyName(k.key), k.name) << k.name;
  EXPECT_EQ(SdlInput::PadButtonName(SDL_CONTROLLER_BUTTON_BACK), "PadBack");
  EXPECT_EQ(SdlInput::PadButtonName(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "PadLeftShoulder");
}

TEST(SdlKeys, RepeatsAndDoubleDownsCountOnce) {
  SdlInput in;
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_z;
  SDL_Event repeat = down;
  // Only this event carries the repeat flag. The second plain down does not, so the flag alone is
  // not enough to drop it: the held keys must be remembered.
  repeat.key.repeat = 1;
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  for (auto& e : {down, repeat, down, up, up}) in.handle(e);
  ASSERT_EQ(in.pendingKeys().size(), 2u);
  EXPECT_TRUE(in.pendingKeys()[0].down);
  EXPECT_FALSE(in.pendingKeys()[1].down);
}

TEST(SdlKeys, LosingFocusLiftsWhatIsHeld) {
  SdlInput in;
  in.setWindow(1280, 720);
  in.handle(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_LEFT;
  in.handle(k);
  // The lifts join the same queues behind the presses, so the game sees a normal release instead
  // of a key or finger held for good.
  in.releaseAll();
  ASSERT_EQ(in.pendingPointers().size(), 2u);
  EXPECT_EQ(in.pendingPointers()[1].phase, "up");
  ASSERT_EQ(in.pendingKeys().size(), 2u);
  EXPECT_EQ(in.pendingKeys()[1].name, "Left");
  EXPECT_FALSE(in.pendingKeys()[1].down);
}

TEST(SdlInputSource, FocusViewAndEventsGoIntoTheNextRecordInOrder) {
  using K = InputEvent::Kind;
  SdlInput in;
  in.setWindow(1280, 720);
  in.setView(1280, 720, 16.f / 9);  // where the run starts: no event
  in.handle(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
  // Lifts the held finger before reporting the focus change, hence PointerUp ahead of Focus in the
  // record.
  in.setFocusLost(true);
  in.setFocusLost(true);  // still lost: nothing more
  // The size arrives in the event's point and the window's shape in its value. The identical call
  // after it adds nothing, as only a change is reported.
  in.setView(1000, 562.5f, 2);
  in.setView(1000, 562.5f, 2);
  in.setFocusLost(false);
  InputRecord r;
  // Set before fill, to show that fill leaves it alone.
  r.dt = 0.02f;
  in.fill(1, r);
  std::vector<K> kinds;
  for (auto& e : r.events) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::PointerDown, K::PointerUp, K::Focus, K::Resize, K::Focus}));
  EXPECT_TRUE(r.events[2].flag) << "lost";
  EXPECT_EQ(r.events[3].at, (Vec2{1000, 562.5f}));
  EXPECT_EQ(r.events[3].value, 2) << "the window's shape";
  EXPECT_FALSE(r.events[4].flag) << "back";
  EXPECT_EQ(r.dt, 0.02f) << "the frame time is the front end's to give";
  InputRecord next;
  in.fill(2, next);
  EXPECT_TRUE(next.events.empty()) << "each event goes into one record";
}

}  // namespace
}  // namespace nh
