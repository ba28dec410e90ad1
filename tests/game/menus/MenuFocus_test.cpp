// Keys and a gamepad on the shipped menu and pause screens: focus moves to the button in
// the pressed direction, Enter or A presses it, B is the back key, the ring follows the
// focus while keys are in use and touch leaves all of it alone.
#include <gtest/gtest.h>

#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/game_test_support.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/MenuFocus.h"
#include "game/menus/PauseScript.h"

namespace nh::game {
namespace {

using testing::GameWorld;

// A shipped scene with its own settings store. The scene has no default because these tests use
// both the menu and a stage.
struct FocusWorld : GameWorld {
  SettingsStore store;
  explicit FocusWorld(const char* scene) {
    w.setSettings(&store);
    EXPECT_TRUE(w.loadSceneNow(scene)) << ::testing::PrintToString(errors());
  }
  // A whole tap within one frame. A direction key has moved the focus by the time this returns,
  // but a button pressed with Return or PadA acts a frame later, so those tests step once more.
  void key(const std::string& k) {
    w.system<InputSystem>().keyDown(k);
    w.system<InputSystem>().keyUp(k);
    step();
  }
  // Gives a readable name when nothing has focus, so a failed comparison prints instead of
  // following an empty reference.
  std::string focusedName(MenuFocus* f) { return f->focused ? f->focused->entity().name() : "<none>"; }
};

// The keys are pressed in order and the focus is checked after the last one.
struct MoveCase {
  const char* name;
  std::vector<const char*> keys;
  const char* focused;
};
// GoogleTest finds this by argument type and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
class MainMenuFocus : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MainMenuFocus, MovesInThePressedDirection) {
  FocusWorld g("Main");
  g.step(40);  // the buttons are in place
  MenuFocus* f = g.w.find("MenuCanvas")->get<MenuFocus>();
  for (const char* k : GetParam().keys) g.key(k);
  EXPECT_EQ(g.focusedName(f), GetParam().focused);
}

// The first key only gives Play the focus and does not move on from it. Down, Left, Left is
// therefore two moves, Play to HiBtn to HowBtn, and a third Left finds nothing further and leaves
// the focus on HowBtn.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuFocus,
    ::testing::Values(MoveCase{"FirstKeyFocusesPlay", {"Down"}, "Play"},
                      MoveCase{"PadWorksTheSame", {"PadDown"}, "Play"},
                      MoveCase{"DownLeftReachesTheLeftCorner", {"Down", "Left"}, "HiBtn"},
                      MoveCase{"OnToTheEdge", {"Down", "Left", "Left"}, "HowBtn"},
                      MoveCase{"NothingFurtherKeepsTheFocus", {"Down", "Left", "Left", "Left"}, "HowBtn"},
                      MoveCase{"BackUpToPlay", {"Down", "Left", "Up"}, "Play"},
                      MoveCase{"RightSide", {"Down", "Right", "Right"}, "ExitBtn"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(MenuFocusKeys, EnterPressesTheFocusedButtonAndTheRingShowsIt) {
  FocusWorld g("Main");
  g.step(40);
  Entity* ring = g.w.find("MenuCanvas")->findPath("FocusRing");
  EXPECT_FALSE(ring->activeSelf());
  g.key("Down");
  g.key("Right");
  g.key("Right");  // Exit
  ASSERT_TRUE(ring->activeSelf());
  Entity* exit = g.w.find("MenuCanvas")->findPath("ExitBtn");
  // The ring must sit on the centre of the focused button, within 0.01 canvas units on each axis.
  EXPECT_NEAR(ring->anchoredPosition().x, ElementCentre(*exit).x, 0.01);
  EXPECT_NEAR(ring->anchoredPosition().y, ElementCentre(*exit).y, 0.01);
  g.key("Return");
  g.step();  // the press goes through the routing on the next frame
  MainMenuScript* menu = g.w.find("MenuCanvas")->findPath("Menu")->get<MainMenuScript>();
  EXPECT_TRUE(menu->exit) << "Enter pressed Exit";
  // Only the dialogue's buttons can be pressed once it is shown: focus goes there, to No.
  MenuFocus* f = g.w.find("MenuCanvas")->get<MenuFocus>();
  // The menu's own buttons are locked and the dialogue's do not answer yet, so there is nothing to
  // focus. The old focus on ExitBtn has to be dropped and not kept.
  g.key("Left");
  EXPECT_FALSE(f->focused) << "nothing answers while the dialogue opens";
  g.step(20);
  g.key("Left");
  ASSERT_TRUE(f->focused);
  EXPECT_EQ(f->focused->entity().name(), "ExitNo");
  g.key("Left");
  EXPECT_EQ(f->focused->entity().name(), "ExitYes") << "Yes is beside it";
  g.key("PadB");
  g.step();
  EXPECT_FALSE(menu->exit) << "B is the back key";
}

TEST(MenuFocusKeys, TouchHidesTheRingAndWorksAsBefore) {
  FocusWorld g("Main");
  g.step(40);
  g.key("Down");
  Entity* ring = g.w.find("MenuCanvas")->findPath("FocusRing");
  ASSERT_TRUE(ring->activeSelf());
  Entity* exit = g.w.find("MenuCanvas")->findPath("ExitBtn");
  const Vec2 at = ElementCentre(*exit);
  // Down and up at the button's centre before one step make a whole tap. The focus was put on Play
  // by the key above, so opening the exit dialogue shows that the tap went by position and not by
  // focus.
  g.w.system<InputSystem>().pointerDown(0, at);
  g.w.system<InputSystem>().pointerUp(0, at);
  g.step();
  EXPECT_FALSE(ring->activeSelf());
  EXPECT_TRUE(g.w.find("MenuCanvas")->findPath("Menu")->get<MainMenuScript>()->exit) << "the tap pressed Exit";
}

TEST(MenuFocusKeys, PauseScreenOnlyWhilePaused) {
  FocusWorld g("Stage1");
  g.step(3);
  PauseScript* pause = g.w.find("ControlCam")->findPath("PauseButton")->get<PauseScript>();
  g.key("Return");
  EXPECT_FALSE(pause->PauseOn) << "in play Enter reaches nothing of the pause screen";
  pause->OnPause();
  // The pause screen slides in while the time scale is 0, so the wait is counted in steps.
  g.step(20);
  g.key("Down");  // Resume first
  MenuFocus* f = g.w.find("ControlCam")->findPath("PauseScreen")->get<MenuFocus>();
  ASSERT_TRUE(f->focused);
  EXPECT_EQ(f->focused->entity().name(), "ResumeButton");
  g.key("Left");
  EXPECT_EQ(f->focused->entity().name(), "SwitchButton");
  g.key("Return");
  g.step();
  EXPECT_EQ(g.store.GetInt("controlside"), 1) << "Enter pressed the side switch";
  // Pressing the side switch leaves the focus on it, so Right leads back to ResumeButton, which A
  // then presses.
  g.key("Right");
  g.key("PadA");
  g.step();
  EXPECT_FALSE(pause->PauseOn) << "A pressed Resume";
}

}  // namespace
}  // namespace nh::game
