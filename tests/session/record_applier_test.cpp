// The input record, applied in the frame's input phase: each kind of event reaches
// what it drives, and events that cannot be carried out are error lines naming the
// source and the frame.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/ui_rig.h"
#include "session/record_applier.h"

namespace nh::uitest {
namespace {

using K = InputEvent::Kind;
using Log = std::vector<std::string>;

// Logs the focus changes it hears of.
class ApplierTestFocus : public Behaviour {
 public:
  static void describe(Describe<ApplierTestFocus>&) {}
  // Called on a change of focus, so the log gets one entry per change, whatever number of focus
  // events a record carried.
  void onAppPause(bool paused) override { Log().push_back(paused ? "focus:lost" : "focus:back"); }
  void onUpdate() override {
    // Polled in each update, so a frame whose record presses Escape and a later one carrying a
    // Back event each add one "back".
    if (BackPressed(world())) Log().push_back("back");
  }
  // Shares the probe's list, so focus, back and button entries land in one sequence and a case can
  // compare them all, in order, with a single expected log.
  static std::vector<std::string>& Log() { return UiTestProbe::Log(); }
};
NH_BEHAVIOUR(ApplierTestFocus);

// A under B, as the pointer tests have them: A at the centre, B 5 to its right.
struct Rig {
  // Must stay declared before applier: members are initialised in declaration order, and applier
  // is a reference obtained from r.w.
  UiRig r;
  RecordApplier& applier = r.w.system<RecordApplier>();
  // The buttons overlap on purpose: A spans x from -10 to 10 and B from -5 to 15, so a finger at x
  // = 2 is over both and goes to B, the topmost, while a click by name can still reach A.
  Rig() {
    r.button("A", {0, 0}, {20, 20});
    r.button("B", {5, 0}, {20, 20});
    // Also serves as the entity that exists but has no button, for the notAButton case.
    r.w.create("Watcher")->add<ApplierTestFocus>();
    applier.setSource("script.json");
  }
  // Runs one frame with these events as its record.
  void frame(std::vector<InputEvent> events, int number = 1) {
    // The record has to be set before the step that consumes it. The number is the one quoted in
    // error lines, and 1/60 is the unscaled frame time the time scale test relies on.
    applier.setNext(InputRecord{1.0f / 60, std::move(events)}, number);
    r.step();
  }
};

InputEvent Named(K k, const char* name) { return InputEvent::Named(k, name); }

// Each inner list of frames is the record of one frame, so events in the same list are applied
// within a single step.
struct ApplyCase {
  const char* name;
  std::vector<std::vector<InputEvent>> frames;
  Log expected;
  // When empty, the case demands no error lines and a failure count of zero.
  std::string error;  // part of the one error line, when there is one
};

class ApplyRecord : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyRecord, EachEventReachesWhatItDrives) {
  const ApplyCase& c = GetParam();
  Rig s;
  int n = 0;
  // Frames are numbered from 1, so a case with an empty first list and a bad event in its second
  // expects "frame 2" in the error.
  for (auto& events : c.frames) s.frame(events, ++n);
  EXPECT_EQ(s.r.log(), c.expected);
  if (c.error.empty()) {
    EXPECT_TRUE(s.r.errors.empty()) << s.r.errors.front();
    EXPECT_EQ(s.applier.failures(), 0);
  } else {
    // An ASSERT, so that the test stops here instead of indexing an empty list below.
    ASSERT_EQ(s.r.errors.size(), 1u);
    EXPECT_NE(s.r.errors[0].find(c.error), std::string::npos) << s.r.errors[0];
    // Searching backwards from position 0 can only match at the start, which makes this a check
    // that the line begins with the source name and frame.
    EXPECT_EQ(s.r.errors[0].rfind("script.json: frame ", 0), 0u) << s.r.errors[0];
    EXPECT_EQ(s.applier.failures(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyRecord,
    ::testing::Values(
        ApplyCase{"clickByNameEvenWhenCovered", {{Named(K::Click, "A")}}, {"A:press", "A:release", "A:click"}, ""},
        ApplyCase{"pressAndReleaseByPath",
                  {{Named(K::Press, "Canvas/A")}, {Named(K::Release, "/Canvas/A")}},
                  {"A:press", "A:release", "A:click"},
                  ""},
        ApplyCase{"noSuchEntity", {{Named(K::Click, "Nobody")}}, {}, "frame 1: no entity Nobody"},
        ApplyCase{"notAButton", {{}, {Named(K::Click, "Watcher")}}, {}, "frame 2: Watcher has no button"},
        ApplyCase{"callOnAnEntity",
                  {{[] {
                    // Named fills in the entity only; the method is set separately, as component
                    // type, dot, method name.
                    InputEvent e = Named(K::Call, "A");
                    e.method = "UiTestProbe.Click";
                    return e;
                  }()}},
                  {"A:click"},
                  ""},
        ApplyCase{"callOfNoMethod",
                  {{[] {
                    InputEvent e = Named(K::Call, "A");
                    e.method = "UiTestProbe.Jump";
                    return e;
                  }()}},
                  {},
                  "UiTestProbe.Jump"},
        ApplyCase{"fingersRouteToTheTopmost",
                  {{InputEvent::Pointer(K::PointerDown, 3, {2, 0})}, {InputEvent::Pointer(K::PointerUp, 3, {2, 0})}},
                  {"B:press", "B:release", "B:click"},
                  ""},
        ApplyCase{"keysAndTheBackKey", {{InputEvent::Key("Escape", true)}, {InputEvent::Key("Escape", false), InputEvent(K::Back)}},
                  {"back", "back"}, ""},
        ApplyCase{"focusLostAndBack", {{InputEvent::FocusLost(true)}, {InputEvent::FocusLost(false)}},
                  {"focus:lost", "focus:back"}, ""},
        // Focus counts as it stands at a frame's end: a loss and a return within one frame cancel out.
        ApplyCase{"focusLostAndBackInOneFrame", {{InputEvent::FocusLost(true), InputEvent::FocusLost(false)}}, {}, ""},
        ApplyCase{"focusLostBackAndLostInOneFrame",
                  {{InputEvent::FocusLost(true), InputEvent::FocusLost(false), InputEvent::FocusLost(true)}},
                  {"focus:lost"}, ""},
        ApplyCase{"focusBackAndLostAgainWhileAway",
                  {{InputEvent::FocusLost(true)}, {InputEvent::FocusLost(false), InputEvent::FocusLost(true)}, {InputEvent::FocusLost(false)}},
                  {"focus:lost", "focus:back"}, ""},
        ApplyCase{"adOutcomeOfNoForm", {{Named(K::Ad, "closed")}}, {}, "an ad outcome starts with init"},
        ApplyCase{"adOutcomeForNoAdMade", {{Named(K::Ad, "rewarded 4 closed")}}, {}, "no rewarded ad 4 was made"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ApplyRecord, AxesStickAndViewTakeEffectThatFrame) {
  Rig s;
  s.frame({InputEvent::WithAt(K::Axes, {0.5f, -1}), InputEvent::Resized({1000, 562.5f}, 2)});
  EXPECT_EQ(GetAxis(s.r.w, "Horizontal"), 0.5f);
  EXPECT_EQ(GetAxis(s.r.w, "Vertical"), -1);
  EXPECT_EQ(s.r.w.screenWidth(), 1000);
  EXPECT_EQ(s.r.w.screenHeight(), 562.5f);
  EXPECT_EQ(s.r.w.windowAspect(), 2);
  // The first frame left Vertical at -1, so the held axes are zeroed here to let the stick's 1
  // show through.
  s.frame({InputEvent::WithAt(K::Axes, {0, 0}), InputEvent::WithAt(K::PadStick, {0, 1}), InputEvent::Resized({0, 0}, 0)});
  EXPECT_EQ(GetAxis(s.r.w, "Vertical"), 1) << "the pad stick, once the held axes are at rest";
  EXPECT_EQ(s.r.w.screenWidth(), 1000) << "a view of no size is not taken";
  EXPECT_EQ(s.r.w.windowAspect(), 2);
}

TEST(ApplyRecord, ATimeScaleCountsFromTheNextFrame) {
  Rig s;
  InputEvent half(K::TimeScale);
  half.value = 0.5f;
  s.frame({half});
  EXPECT_EQ(s.r.w.deltaTime(), 1.0f / 60) << "this frame's time was taken before its input";
  // An empty record: the scale set in the frame before persists, giving 1/60 * 0.5 = 1/120 of a
  // second.
  s.frame({});
  EXPECT_EQ(s.r.w.deltaTime(), 0.5f / 60);
}

TEST(ApplyRecord, ARecordIsAppliedOnce) {
  Rig s;
  s.frame({Named(K::Click, "A")});
  // Steps without setting a new record; were the old one kept, the three entries would appear
  // twice.
  s.r.step();
  // The parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(s.r.log(), (Log{"A:press", "A:release", "A:click"}));
}

}  // namespace
}  // namespace nh::uitest
