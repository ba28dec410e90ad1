// The controls of the shipped stage: the stored movement control and layout applied on
// the first frame, the handles published (and again when gone), and the control lock
// working on the real buttons and stick.
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/input_system.h"
#include "engine/ui/drag_pad.h"
#include "engine/ui/joystick.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/game_test_support.h"
#include "game/menus/PauseScript.h"
#include "game/player/DpadHandler.h"
#include "game/player/PlayerShooting.h"

namespace nh::game {
namespace {

using testing::GameWorld;

// An empty optional means the key is never written, so a test can tell a first start from a stored
// 0.
struct Stored {
  std::optional<int> mode, side;
};

struct ControlsWorld : GameWorld {
  SettingsStore store;
  explicit ControlsWorld(Stored s = {}) {
    // The settings are attached and filled before the scene loads, so whatever it reads while
    // loading or on its first frame already sees the test's values. Loading does not step the
    // world: each test takes the first frame itself.
    w.setSettings(&store);
    if (s.mode) store.SetInt("controlmode", *s.mode);
    if (s.side) store.SetInt("controlside", *s.side);
    EXPECT_TRUE(w.loadSceneNow("Stage1")) << ::testing::PrintToString(errors());
  }
  // Paths are relative to ControlCam and looked up afresh on each call. ControlCam has to exist,
  // so this cannot be used once a test has destroyed it.
  Entity* at(const std::string& path) { return w.find("ControlCam")->findPath(path); }
  PauseScript* pause() { return at("PauseButton")->get<PauseScript>(); }
  Button* button(const std::string& path) { return at(path)->get<Button>(); }
  // Placed on a reference: its anchored position and anchors.
  bool placedOn(const std::string& control, const std::string& reference) {
    // The comparison is exact, with no tolerance, and covers the anchors too: the same anchored
    // position under other anchors would be another place on the screen.
    Entity *c = at(control), *r = at(reference);
    return c->anchoredPosition() == r->anchoredPosition() && c->rect().anchorMin == r->rect().anchorMin &&
           c->rect().anchorMax == r->rect().anchorMax;
  }
};

// The stored values come first, then what must hold after one frame. An empty modeAfter means the
// key must still be absent. The drag flag is last and has a default, so rows for the other modes
// can leave it out.
struct LayoutCase {
  const char* name;
  Stored stored;
  bool joystick, dpad, joymode, inverted;
  std::optional<int> modeAfter;
  int sideAfter;
  bool drag = false;
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ControlLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ControlLayout, AppliedOnTheFirstFrame) {
  const LayoutCase& c = GetParam();
  ControlsWorld g(c.stored);
  g.step();
  EXPECT_EQ(g.at("Joystick")->activeSelf(), c.joystick);
  EXPECT_EQ(g.at("Dpad")->activeSelf(), c.dpad);
  EXPECT_EQ(g.pause()->joymode, c.joymode);
  // Fire and special sit on the side opposite the movement controls: inverted puts them left and
  // the D-pad, joystick and drag control right. Placement is checked for the hidden controls as
  // well, so it must not depend on the mode.
  const char* fire = c.inverted ? "FireLeftSide" : "FireRightSide";
  EXPECT_TRUE(g.placedOn("FireButton", fire));
  EXPECT_TRUE(g.placedOn("FireDummy", fire));
  EXPECT_TRUE(g.placedOn("SpecialButton", c.inverted ? "BombLeftSide" : "BombRightSide"));
  EXPECT_TRUE(g.placedOn("Dpad", c.inverted ? "DpadRightSide" : "DpadLeftSide")) << "both movement controls placed";
  EXPECT_TRUE(g.placedOn("Joystick", c.inverted ? "JoyRightSide" : "JoyLeftSide"));
  EXPECT_EQ(g.at("Drag")->activeSelf(), c.drag);
  EXPECT_TRUE(g.placedOn("Drag", c.inverted ? "DragRightSide" : "DragLeftSide"));
  EXPECT_EQ(g.store.GetInt("controlside"), c.sideAfter);
  // The side is written back even when nothing was stored. The key is checked as well as the
  // value, because an expected 0 alone would not prove that a write took place.
  EXPECT_TRUE(g.store.HasKey("controlside"));
  // Unlike the side, the mode is not filled in: FirstStart shows the joystick, yet controlmode
  // must still be missing afterwards.
  EXPECT_EQ(g.store.HasKey("controlmode"), c.modeAfter.has_value());
  if (c.modeAfter) {
    EXPECT_EQ(g.store.GetInt("controlmode"), *c.modeAfter);
  }
}

// Modes 7, 3 and -1 show the joystick but leave joymode false, and the odd number stays in the
// store. A side is normalised instead: 5 counts as mirrored and is rewritten as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlLayout,
    ::testing::Values(LayoutCase{"FirstStart", {}, true, false, true, false, std::nullopt, 0},
                      LayoutCase{"Dpad", {1, 0}, false, true, false, false, 1, 0},
                      LayoutCase{"JoystickMirrored", {0, 1}, true, false, true, true, 0, 1},
                      LayoutCase{"DpadMirrored", {1, 1}, false, true, false, true, 1, 1},
                      LayoutCase{"SideFiveIsMirroredAndRewritten", {0, 5}, true, false, true, true, 0, 1},
                      LayoutCase{"UnknownModeLeavesTheData", {7, 0}, true, false, false, false, 7, 0},
                      LayoutCase{"Drag", {2, 0}, false, false, false, false, 2, 0, true},
                      LayoutCase{"DragMirrored", {2, 1}, false, false, false, true, 2, 1, true},
                      LayoutCase{"ModeThreeLeavesTheData", {3, 0}, true, false, false, false, 3, 0},
                      LayoutCase{"NegativeModeLeavesTheData", {-1, 0}, true, false, false, false, -1, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ControlHandles, PublishedOnTheFirstFrameAndAgainWhenGone) {
  ControlsWorld g;
  g.step();
  EXPECT_EQ(PauseScript::FireBtnStatic.get(), g.at("FireButton"));
  EXPECT_EQ(PauseScript::BombBtnStatic.get(), g.at("SpecialButton"));
  EXPECT_EQ(PauseScript::PauseBtnStatic.get(), g.at("PauseButton"));
  EXPECT_EQ(PauseScript::JoyStatic.get(), g.at("Joystick"));
  EXPECT_EQ(PauseScript::DpadStatic.get(), g.at("Dpad"));
  EXPECT_EQ(PauseScript::StickStatic.get(), g.at("Joystick/Stick"));
  // Only two handles are cleared, and one more frame must fill them again, so publishing cannot be
  // a step done once at start.
  PauseScript::FireBtnStatic = {};
  PauseScript::DpadStatic = {};
  g.step();
  EXPECT_EQ(PauseScript::FireBtnStatic.get(), g.at("FireButton"));
  EXPECT_EQ(PauseScript::DpadStatic.get(), g.at("Dpad"));
  // With the controls entity gone they refer to nothing.
  g.w.destroy(g.w.find("ControlCam"));
  g.step();
  EXPECT_FALSE(PauseScript::FireBtnStatic);
  // The stick lies below Joystick, itself below ControlCam, so its empty handle shows that removal
  // reaches the nested controls.
  EXPECT_FALSE(PauseScript::StickStatic);
}

// The lock on the shipped controls: the buttons stop taking presses and keys, the stick
// stops steering; unlocked, all of it works again.
TEST(ControlLock, OnTheRealControlsInJoystickMode) {
  ControlsWorld g;
  g.step();
  UiSystem& ui = g.w.system<UiSystem>();
  auto* stick = g.at("Joystick")->get<Joystick>();
  // The starting state is asserted first; otherwise the check under the lock would also pass for a
  // stick that never published.
  ASSERT_TRUE(stick->publishing());
  PauseScript::DisbableKeys(g.w);
  EXPECT_FALSE(PauseScript::keysOn);
  for (const char* b : {"FireButton", "SpecialButton", "PauseButton"}) EXPECT_FALSE(g.button(b)->interactable) << b;
  EXPECT_FALSE(g.at("Joystick/Stick")->activeSelf());
  EXPECT_FALSE(stick->publishing()) << "no joystick input while locked";
  EXPECT_FALSE(DpadHandler::disabled) << "the D-pad's switch is left alone";
  ui.pressButton(*g.button("FireButton"));
  g.step();
  EXPECT_FALSE(PlayerShooting::firee) << "a press on the locked fire button does nothing";
  // This ends the first press, so the one after unlocking is a new press and not the old one
  // carried over.
  ui.releaseButton(*g.button("FireButton"));

  PauseScript::EnableKeys(g.w);
  EXPECT_TRUE(PauseScript::keysOn);
  for (const char* b : {"FireButton", "SpecialButton", "PauseButton"}) EXPECT_TRUE(g.button(b)->interactable) << b;
  EXPECT_TRUE(stick->publishing());
  // The same press and step as under the lock now sets the flag, which shows that the earlier
  // false came from the lock and not from a press that never arrives.
  ui.pressButton(*g.button("FireButton"));
  g.step();
  EXPECT_TRUE(PlayerShooting::firee);
}

TEST(ControlLock, DpadModeSwitchesTheDpadAndLeavesTheStick) {
  // Mode 3 shows the joystick in the layout cases, yet the lock must treat it like mode 1. What
  // decides is the mode, not which control is visible.
  for (int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    ControlsWorld g({mode, 0});
    g.step();
    const bool stickActive = g.at("Joystick/Stick")->activeSelf();
    PauseScript::DisbableKeys(g.w);
    EXPECT_TRUE(DpadHandler::disabled);
    EXPECT_EQ(g.at("Joystick/Stick")->activeSelf(), stickActive);
    PauseScript::EnableKeys(g.w);
    EXPECT_FALSE(DpadHandler::disabled);
    EXPECT_EQ(g.at("Joystick/Stick")->activeSelf(), stickActive);
  }
}

// In drag mode the lock takes the drag control's finger and axes away, and leaves the
// stick and the D-pad's switch as they were.
TEST(ControlLock, DragModeSwitchesTheDragControlOnly) {
  ControlsWorld g({2, 0});
  g.step();
  auto* pad = g.at("Drag")->get<DragPad>();
  ASSERT_TRUE(pad->publishing());
  // The pointer is never lifted in this test, so when held() turns false it is the lock that let
  // go.
  g.w.system<InputSystem>().pointerDown(1, {-40, 0});
  g.step();
  ASSERT_TRUE(pad->held());
  const bool stickActive = g.at("Joystick/Stick")->activeSelf();
  PauseScript::DisbableKeys(g.w);
  EXPECT_FALSE(pad->publishing());
  EXPECT_FALSE(pad->held()) << "the finger let go";
  EXPECT_FALSE(DpadHandler::disabled);
  EXPECT_EQ(g.at("Joystick/Stick")->activeSelf(), stickActive);
  PauseScript::EnableKeys(g.w);
  EXPECT_TRUE(pad->publishing());
  EXPECT_FALSE(DpadHandler::disabled);
}

// No stage is loaded, so there are no buttons or stick to reach. The stored mode 1 is set before
// the lock, and both calls must still switch the flag and the D-pad.
TEST(ControlLock, BeforeAnyControlsOnlyTheFlagAndTheDpadSwitch) {
  GameWorld g;
  SettingsStore store;
  g.w.setSettings(&store);
  store.SetInt("controlmode", 1);
  PauseScript::DisbableKeys(g.w);
  EXPECT_FALSE(PauseScript::keysOn);
  EXPECT_TRUE(DpadHandler::disabled);
  PauseScript::EnableKeys(g.w);
  EXPECT_TRUE(PauseScript::keysOn);
  EXPECT_FALSE(DpadHandler::disabled);
}

}  // namespace
}  // namespace nh::game
