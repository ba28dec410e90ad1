/*
 * Checks how raw key, pointer and stick events become what game code reads: the back key, the two
 * movement axes and the kind of input used last. Events are fed in between steps and take effect
 * when the world steps, so each test follows the order feed, step, look. A small behaviour notes
 * the back key once per update, which turns a run of frames into a list that can be compared
 * whole. Most tests use the UI rig, but one runs on a bare world to show that input does not
 * depend on the UI.
 */
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/keys.h"
#include "engine/ui/ui_rig.h"

namespace nh::uitest {
namespace {

// Records BackPressed() as its behaviour saw it on each frame.
class InputTestBackWatcher : public Behaviour {
 public:
  static void describe(Describe<InputTestBackWatcher>&) {}
  // One entry per update, so entry 0 belongs to the first step after the behaviour was added.
  std::vector<bool> seen;
  void onUpdate() override { seen.push_back(BackPressed(world())); }
};
NH_BEHAVIOUR(InputTestBackWatcher);

struct BackCase {
  const char* key;
  bool isBack;
};

class BackKey : public ::testing::TestWithParam<BackCase> {};

// Back is an edge and not a state: it is true in frame 2, when the key goes down, and false in
// frame 3 while it is still held. A key that is not a back key must give false throughout.
TEST_P(BackKey, TrueOnTheFrameItGoesDownOnly) {
  const BackCase& c = GetParam();
  UiRig r;
  auto* watch = r.w.create("Watch")->add<InputTestBackWatcher>();
  r.step();                      // frame 1: nothing
  r.input().keyDown(c.key);
  r.step();                      // frame 2: down
  r.step();                      // frame 3: still held
  r.input().keyUp(c.key);
  // The key is held both before and after this pair, so comparing the held state of two frames
  // would miss the new press. Frame 4 must still report it.
  r.input().keyDown(c.key);
  r.step();                      // frame 4: up and down again between frames
  r.input().keyUp(c.key);
  r.step();                      // frame 5
  const bool b = c.isBack;
  EXPECT_EQ(watch->seen, (std::vector<bool>{false, b, false, b, false}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BackKey,
                         ::testing::Values(BackCase{"Escape", true}, BackCase{"Back", true}, BackCase{"PadBack", true},
                                           BackCase{"Return", false}, BackCase{"PadB", false}),
                         [](const auto& i) { return std::string(i.param.key); });

TEST(BackKeyTiming, AScriptedBackCountsForOneFrameEvenPaused) {
  UiRig r;
  auto* watch = r.w.create("Watch")->add<InputTestBackWatcher>();
  // Updates go on at time scale 0, which is why the list below still has three entries.
  r.w.setTimeScale(0);
  r.step();
  r.w.system<InputSystem>().pressBack();
  r.step();
  r.step();
  EXPECT_EQ(watch->seen, (std::vector<bool>{false, true, false}));
}

TEST(BackKeyTiming, AQuickTapBetweenFramesIsNotLost) {
  UiRig r;
  auto* watch = r.w.create("Watch")->add<InputTestBackWatcher>();
  r.input().keyDown("Escape");
  // The key is already up when the frame runs, yet the press must count.
  r.input().keyUp("Escape");
  r.step();
  EXPECT_EQ(watch->seen, (std::vector<bool>{true}));
}

struct AxisCase {
  const char* name;
  std::vector<std::string> keys;
  Vec2 pad;
  Vec2 held;
  Vec2 expected;
};

class HardwareAxes : public ::testing::TestWithParam<AxisCase> {};

// A key decides its own axis and leaves the other to the stick. In keyBeatsPadOnItsAxisOnly the
// stick is at (-0.375, -0.5), length 0.625, which reads as length 0.5 or (-0.3, -0.4); Right then
// makes x 1 and y stays -0.4. The dead zone goes by length: (0.17, -0.17) is about 0.24 long, so
// it reads as rest.
TEST_P(HardwareAxes, KeysThenHeldAxesThenThePadStick) {
  const AxisCase& c = GetParam();
  UiRig r;
  InputSystem& in = r.w.system<InputSystem>();
  for (auto& k : c.keys) r.input().keyDown(k);
  in.setPadStick(c.pad);
  in.setHeldAxes(c.held);
  r.step();
  EXPECT_NEAR(GetAxis(r.w, "Horizontal"), c.expected.x, 1e-4f);
  EXPECT_NEAR(GetAxis(r.w, "Vertical"), c.expected.y, 1e-4f);
  EXPECT_EQ(GetAxis(r.w, "Fire1"), 0) << "only the two axes exist";
}

// Dead zone 0.25: a stick at 0.625 reads (0.625 - 0.25) / 0.75 = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, HardwareAxes,
    ::testing::Values(AxisCase{"rest", {}, {0, 0}, {0, 0}, {0, 0}},
                      AxisCase{"arrows", {"Left", "Up"}, {0, 0}, {0, 0}, {-1, 1}},
                      AxisCase{"wasd", {"D", "S"}, {0, 0}, {0, 0}, {1, -1}},
                      AxisCase{"padButtons", {"PadRight"}, {0, 0}, {0, 0}, {1, 0}},
                      AxisCase{"oppositeKeysCancel", {"Left", "D"}, {0, 0}, {0, 0}, {0, 0}},
                      AxisCase{"padInsideDeadZone", {}, {0.17f, -0.17f}, {0, 0}, {0, 0}},
                      AxisCase{"padBeyondDeadZone", {}, {0.625f, 0}, {0, 0}, {0.5f, 0}},
                      AxisCase{"padFullTilt", {}, {0, -1}, {0, 0}, {0, -1}},
                      AxisCase{"heldAxesClamped", {}, {0, 0}, {2, -0.3f}, {1, -0.3f}},
                      AxisCase{"keyBeatsPadOnItsAxisOnly", {"Right"}, {-0.625f * 0.6f, -0.625f * 0.8f}, {0, 0},
                               {1, -0.4f}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(HeldAxes, ScriptedAxesHoldUntilChanged) {
  UiRig r;
  r.w.system<InputSystem>().setHeldAxes({0.5f, -1});
  // Three steps, because a value that lasted only for the frame it was set in would be gone by
  // now.
  r.step(3);
  EXPECT_NEAR(GetAxis(r.w, "Horizontal"), 0.5f, 1e-6f);
  EXPECT_NEAR(GetAxis(r.w, "Vertical"), -1, 1e-6f);
  r.w.system<InputSystem>().setHeldAxes({0, 0});
  r.step();
  EXPECT_EQ(GetAxis(r.w, "Horizontal"), 0);
}

TEST(HeldAxes, WhatIsNotANumberReadsAsRest) {
  UiRig r;
  // Not-a-number becomes 0, while 1e30 is a number and is clamped to 1.
  r.w.system<InputSystem>().setHeldAxes({std::nanf(""), 1e30f});
  r.step();
  EXPECT_EQ(GetAxis(r.w, "Horizontal"), 0);
  EXPECT_EQ(GetAxis(r.w, "Vertical"), 1);
}

// The input layer stands on its own: keys, the back key and who used what last are
// known with no UI in the world at all.
TEST(InputLayer, KeysAndTheBackKeyNeedNoUi) {
  World w;
  w.setFixedStep(true);
  auto* watch = w.create("Watch")->add<InputTestBackWatcher>();
  InputSystem& in = w.system<InputSystem>();
  in.keyDown("Left");
  in.keyDown("Escape");
  w.step(1.0f / 60);
  EXPECT_EQ(w.systemIfAny<UiSystem>(), nullptr);
  EXPECT_TRUE(in.keyHeld("Left"));
  // The list keeps the order in which the keys were pressed.
  EXPECT_EQ(in.keysWentDown(), (std::vector<std::string>{"Left", "Escape"}));
  EXPECT_EQ(GetAxis(w, "Horizontal"), -1);
  EXPECT_EQ(watch->seen, (std::vector<bool>{true}));
  EXPECT_EQ(in.lastInput(), InputSystem::LastInput::Keys);
  in.pointerDown(0, {1, 1});
  // Letting go of a key after the touch does not count as using the keys: the last input stays
  // Touch.
  in.keyUp("Left");
  w.step(1.0f / 60);
  EXPECT_FALSE(in.keyHeld("Left"));
  EXPECT_EQ(in.lastInput(), InputSystem::LastInput::Touch);
}

TEST(KeyNames, TheBindableSetHasLettersDigitsAndPadButtons) {
  for (const char* k : {"A", "Z", "0", "9", "Space", "Return", "Left", "PadA", "PadStart", "Escape"})
    EXPECT_TRUE(IsKeyName(k)) << k;
  // Names are matched exactly, case included: "A" is a key and "a" is not.
  for (const char* k : {"", "a", "Spacebar", "PadZ", "AA"}) EXPECT_FALSE(IsKeyName(k)) << k;
}

}  // namespace
}  // namespace nh::uitest
