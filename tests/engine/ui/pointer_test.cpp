/*
 * Checks which button a finger, a key or a script call reaches, and which press, release and click
 * events follow in what order. The tests put buttons on a UiRig, whose probe component appends
 * each event to one shared log, and compare that log as a whole, so an extra or misplaced event
 * fails as surely as a missing one. Pointer and key events are handed to the input system and show
 * their effect after a world step. A button belongs to the finger that landed on it until that
 * finger lifts, wherever it goes meanwhile.
 */
#include <functional>

#include "engine/ui/ui_rig.h"

namespace nh::uitest {
namespace {

using Log = std::vector<std::string>;

// Two overlapping buttons: A (20 x 20 at the centre), then B (20 x 20, 5 to the right,
// later in the hierarchy, so drawn over A).
struct Overlap {
  UiRig r;
  Button* a;
  Button* b;
  // At y 0, A covers x -10 to 10 and B covers -5 to 15. So 0 lies on both, -8 only on A, 12 only
  // on B and 40 on neither; moving or resizing a button means checking these again.
  static constexpr Vec2 kBoth{0, 0}, kOnlyA{-8, 0}, kOnlyB{12, 0}, kNeither{40, 0};
  Overlap() {
    a = r.button("A", {0, 0}, {20, 20});
    b = r.button("B", {5, 0}, {20, 20});
  }
};

struct Touch {
  // Other letters count as 'u', since the test's last branch takes whatever is left.
  char phase;  // 'd', 'm', 'u'
  int finger;
  Vec2 at;
};

struct RouteCase {
  const char* name;
  // Runs on the finished rig before the first touch, with no step between; nullptr leaves the rig
  // as built.
  std::function<void(Overlap&)> setup;
  std::vector<Touch> touches;
  Log expected;
};

class Routing : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routing, TheTopmostUsableButtonUnderTheFinger) {
  const RouteCase& c = GetParam();
  Overlap o;
  if (c.setup) c.setup(o);
  for (const Touch& t : c.touches) {
    if (t.phase == 'd') o.r.input().pointerDown(t.finger, t.at);
    else if (t.phase == 'm') o.r.input().pointerMove(t.finger, t.at);
    else o.r.input().pointerUp(t.finger, t.at);
    // One step per touch, so each event is handled in a frame of its own.
    o.r.step();
  }
  EXPECT_EQ(o.r.log(), c.expected);
}

// The landing picks the button and the lifting decides the click: down at -8 and up at 12 gives A
// a press and a release, but B nothing. With two fingers on one button, the first to lift
// elsewhere logs nothing, and the last one brings the release.
INSTANTIATE_TEST_SUITE_P(
    Cases, Routing,
    ::testing::Values(
        RouteCase{"topmostTakesTheOverlap", nullptr, {{'d', 0, Overlap::kBoth}, {'u', 0, Overlap::kBoth}},
                  {"B:press", "B:release", "B:click"}},
        RouteCase{"liftedElsewhereReleasesWithoutClick", nullptr,
                  {{'d', 0, Overlap::kBoth}, {'m', 0, Overlap::kNeither}, {'u', 0, Overlap::kNeither}},
                  {"B:press", "B:release"}},
        RouteCase{"liftedOverAnotherButtonClicksNeither", nullptr,
                  {{'d', 0, Overlap::kOnlyA}, {'u', 0, Overlap::kOnlyB}}, {"A:press", "A:release"}},
        RouteCase{"slidingBackOntoItStillClicks", nullptr,
                  {{'d', 0, Overlap::kOnlyB}, {'m', 0, Overlap::kNeither}, {'u', 0, Overlap::kOnlyB}},
                  {"B:press", "B:release", "B:click"}},
        RouteCase{"nonInteractableOnTopLetsTheOneBelowHaveIt", [](Overlap& o) { o.b->interactable = false; },
                  {{'d', 0, Overlap::kBoth}, {'u', 0, Overlap::kBoth}}, {"A:press", "A:release", "A:click"}},
        RouteCase{"inactiveOnTopLetsTheOneBelowHaveIt", [](Overlap& o) { o.b->entity().setActive(false); },
                  {{'d', 0, Overlap::kBoth}, {'u', 0, Overlap::kBoth}}, {"A:press", "A:release", "A:click"}},
        RouteCase{"switchedOffOnTopLetsTheOneBelowHaveIt", [](Overlap& o) { o.b->setEnabled(false); },
                  {{'d', 0, Overlap::kBoth}, {'u', 0, Overlap::kBoth}}, {"A:press", "A:release", "A:click"}},
        RouteCase{"nonInteractableAloneIgnoresTheFinger", [](Overlap& o) { o.b->interactable = false; },
                  {{'d', 0, Overlap::kOnlyB}, {'u', 0, Overlap::kOnlyB}}, {}},
        RouteCase{"aHigherSortOrderBeatsHierarchyOrder",
                  [](Overlap& o) {
                    // B moves to a canvas later in the hierarchy that sorts below A's.
                    Entity* low = o.r.w.create("LowCanvas");
                    // In hierarchy order B would still come last and win, so only the lower sort
                    // order can hand the touch to A.
                    low->add<Canvas>()->sortOrder = -1;
                    o.b->entity().setParent(low, false);
                  },
                  {{'d', 0, Overlap::kBoth}, {'u', 0, Overlap::kBoth}}, {"A:press", "A:release", "A:click"}},
        RouteCase{"anOverlayCanvasBeatsAWorldCanvas",
                  [](Overlap& o) {
                    o.r.canvas->get<Canvas>()->overlay = false;
                    // The high order goes to the canvas that must lose, which shows that overlay
                    // is compared before sort order.
                    o.r.canvas->get<Canvas>()->sortOrder = 9;
                    Entity* hud = o.r.w.create("Hud");
                    hud->add<Canvas>();
                    o.a->entity().setParent(hud, false);
                  },
                  {{'d', 0, Overlap::kBoth}, {'u', 0, Overlap::kBoth}}, {"A:press", "A:release", "A:click"}},
        RouteCase{"nothingUnderTheFinger", nullptr, {{'d', 0, Overlap::kNeither}, {'u', 0, Overlap::kOnlyA}}, {}},
        RouteCase{"twoFingersTwoButtonsEachOnItsOwn", nullptr,
                  {{'d', 0, Overlap::kOnlyA}, {'d', 1, Overlap::kOnlyB}, {'u', 0, Overlap::kOnlyA}, {'u', 1, Overlap::kNeither}},
                  {"A:press", "B:press", "A:release", "A:click", "B:release"}},
        RouteCase{"twoFingersOnOneButtonPressOnceReleaseWithTheLast", nullptr,
                  {{'d', 0, Overlap::kOnlyA}, {'d', 1, Overlap::kOnlyA}, {'u', 0, Overlap::kNeither}, {'u', 1, Overlap::kOnlyA}},
                  {"A:press", "A:release", "A:click"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(PointerRouting, APressIsAlwaysReleasedButALockedButtonIsNotClicked) {
  // The pause menu locks the fire button while a finger holds it: the hold must still
  // end, or the ship would fire on for ever.
  Overlap o;
  o.r.input().pointerDown(0, Overlap::kOnlyB);
  o.r.step();
  // Locked between landing and lifting, so the release must not depend on interactable, while the
  // click must.
  o.b->interactable = false;
  o.r.input().pointerUp(0, Overlap::kOnlyB);
  o.r.step();
  EXPECT_EQ(o.r.log(), (Log{"B:press", "B:release"}));
  EXPECT_FALSE(o.b->pressed());
}

TEST(PointerRouting, ButtonsWorkWhileTheTimeScaleIsZero) {
  Overlap o;
  o.r.w.setTimeScale(0);
  // Down and up arrive within one step, and a tap that short must still give all three events.
  o.r.input().pointerDown(3, Overlap::kOnlyA);
  o.r.input().pointerUp(3, Overlap::kOnlyA);
  o.r.step();
  EXPECT_EQ(o.r.log(), (Log{"A:press", "A:release", "A:click"}));
}

TEST(PointerRouting, ButtonAtAnswersWhatAFingerWouldPress) {
  Overlap o;
  EXPECT_EQ(o.r.ui().buttonAt(Overlap::kBoth), o.b);
  EXPECT_EQ(o.r.ui().buttonAt(Overlap::kOnlyA), o.a);
  EXPECT_EQ(o.r.ui().buttonAt(Overlap::kNeither), nullptr);
  // Listed in drawing order, so the last entry containing a point is the one on top. B's bounds
  // follow from its centre 5 and half width 10: -5 to 15.
  auto places = o.r.ui().buttonPlaces();
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[1].button, o.b) << "topmost last";
  EXPECT_NEAR(places[1].bounds.min.x, -5, 1e-3f);
  EXPECT_NEAR(places[1].bounds.max.x, 15, 1e-3f);
}

// ---- keys ----

struct KeyCase {
  const char* name;
  // Changes the button after its keys are bound and before the first key event; nullptr keeps it
  // usable.
  std::function<void(Button&)> setup;
  Log expected;
};

class KeyBinding : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyBinding, AKeyActsOnlyOnAUsableButton) {
  const KeyCase& c = GetParam();
  UiRig r;
  Button* fire = r.button("Fire", {60, -30}, {20, 20});
  fire->keys = {"Space", "PadA"};
  if (c.setup) c.setup(*fire);
  r.input().keyDown("Space");
  r.step();
  // A second down without an up between must not log another press.
  r.input().keyDown("Space");  // auto-repeat
  r.step();
  r.input().keyUp("Space");
  r.step();
  EXPECT_EQ(r.log(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyBinding,
    ::testing::Values(KeyCase{"usable", nullptr, {"Fire:press", "Fire:release", "Fire:click"}},
                      KeyCase{"nonInteractable", [](Button& b) { b.interactable = false; }, {}},
                      KeyCase{"inactive", [](Button& b) { b.entity().setActive(false); }, {}},
                      KeyCase{"switchedOff", [](Button& b) { b.setEnabled(false); }, {}},
                      KeyCase{"otherKey", [](Button& b) { b.keys = {"Z"}; }, {}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(KeyBindings, AKeyAndAFingerHoldOneButtonTogether) {
  UiRig r;
  Button* fire = r.button("Fire", {0, 0}, {20, 20});
  fire->keys = {"Z"};
  r.input().keyDown("Z");
  r.input().pointerDown(0, {0, 0});
  // All three events fall into one step and are handled in order, so the finger already holds the
  // button when the key lets go. Each holder that lets go clicks, but only the last one releases,
  // which is why the click comes before the release here.
  r.input().keyUp("Z");
  r.step();
  EXPECT_EQ(r.log(), (Log{"Fire:press", "Fire:click"})) << "still held by the finger: no release yet";
  EXPECT_TRUE(fire->pressed());
  r.input().pointerUp(0, {0, 0});
  r.step();
  EXPECT_EQ(r.log(), (Log{"Fire:press", "Fire:click", "Fire:release", "Fire:click"}));
}

TEST(KeyBindings, UnknownKeyNamesInTheDataAreReported) {
  UiRig r;
  Entity* e = r.w.createDeferred("Odd", r.canvas);
  // The keys are set while the entity is still deferred, so the check made on activation sees
  // them. One error is expected: "Space" is a known name and only "Spacebar" is reported, along
  // with the entity's path.
  e->add<Button>()->keys = {"Space", "Spacebar"};
  r.w.activateBuilt(e);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("Canvas/Odd"), std::string::npos) << r.errors[0];
  EXPECT_NE(r.errors[0].find("Spacebar"), std::string::npos) << r.errors[0];
}

// ---- scripted actions ----

enum class Act { Press, Release, Click };

struct ScriptCase {
  const char* name;
  std::vector<Act> actions;  // on A
  bool lockA;
  Log expected;
};

class ScriptedButtons : public ::testing::TestWithParam<ScriptCase> {};

// Script calls name their button, so no hit test takes place and B lying on top does not matter.
// Being non-interactable still blocks them.
TEST_P(ScriptedButtons, ActOnTheNamedButtonEvenWhenCovered) {
  const ScriptCase& c = GetParam();
  Overlap o;  // A lies under B
  o.a->interactable = !c.lockA;
  for (Act act : c.actions) {
    if (act == Act::Press) o.r.ui().pressButton(*o.a);
    else if (act == Act::Release) o.r.ui().releaseButton(*o.a);
    else o.r.ui().clickButton(*o.a);
    o.r.step();
  }
  EXPECT_EQ(o.r.log(), c.expected);
}

// A scripted release after a press also clicks, so press then release logs the same as one click
// call. Without a press before it, the release handlers run but no click follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedButtons,
    ::testing::Values(ScriptCase{"click", {Act::Click}, false, {"A:press", "A:release", "A:click"}},
                      ScriptCase{"pressThenRelease", {Act::Press, Act::Release}, false, {"A:press", "A:release", "A:click"}},
                      ScriptCase{"releaseAloneRunsTheReleaseHandlers", {Act::Release}, false, {"A:release"}},
                      ScriptCase{"nonInteractableIgnoresAll", {Act::Press, Act::Release, Act::Click}, true, {}}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::uitest
