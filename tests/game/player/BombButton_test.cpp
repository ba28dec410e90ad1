// The special-weapon button of the shipped controls for each stock combination, and the
// lock of a pause that it keeps.
#include <gtest/gtest.h>

#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "game/game_test_support.h"
#include "game/player/BombButton.h"
#include "game/player/PlayerShooting.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::GameWorld;

// Runs the real stage for two frames, so the button's scripts have started before a test changes
// the stocks.
struct ButtonWorld : GameWorld {
  SettingsStore store;
  ButtonWorld() {
    w.setSettings(&store);
    EXPECT_TRUE(w.loadSceneNow("Stage1")) << ::testing::PrintToString(errors());
    step(2);
  }
  Entity* special() { return w.find("ControlCam")->findPath("SpecialButton"); }
  Image* icon() { return special()->findPath("Icon")->get<Image>(); }
  std::string count() { return special()->findPath("Count")->get<Text>()->text; }
  bool interactable() { return special()->get<Button>()->interactable; }
};

// One combination of stocks and the look it must give. The two canon values go into CanonTime and
// CanonTime1.
struct StockCase {
  const char* name;
  int bombs, line, laser, homing;
  float canon, canon1;
  const char* sprite;
  const char* count;
  // These are independent: an escort with no other stock is faded and yet pressable.
  bool faded, pressable;
  // The button's state before the update. It is usually the opposite of the expected one, so that
  // the update itself has to switch it.
  bool startsPressable;
};
void PrintTo(const StockCase& c, std::ostream* os) { *os << c.name; }
class SpecialButtonLook : public ::testing::TestWithParam<StockCase> {};

TEST_P(SpecialButtonLook, ShowsWhatAPressWouldUse) {
  const StockCase& c = GetParam();
  ButtonWorld g;
  // Read before the stocks change, so the unfaded cases are compared with the button's own full
  // alpha and not with a fixed number.
  const float fullAlpha = g.special()->get<BombButton>()->notFaded.a;
  Variables::Bombs = c.bombs;
  Variables::LineBombs = c.line;
  Variables::LaserBombs = c.laser;
  Variables::HomingMissiles = c.homing;
  PlayerShooting::CanonTime = c.canon;
  PlayerShooting::CanonTime1 = c.canon1;
  g.special()->get<Button>()->interactable = c.startsPressable;
  g.special()->get<BombButton>()->onUpdate();  // this frame's look, before the guns spend any timer
  EXPECT_EQ(g.icon()->sprite.name, c.sprite);
  EXPECT_EQ(g.count(), c.count);
  EXPECT_FLOAT_EQ(g.icon()->color.a, c.faded ? 0.5f : fullAlpha);
  EXPECT_EQ(g.interactable(), c.pressable);
}

// The order of choice is bombs, line, laser, homing, then the escort. With 2 bombs and 5 of each
// other kind the icon is the bomb and the count is 2. With CanonTime1 alone at 3 the look is that
// of an empty stock, but the button stays pressable as it was, while with nothing at all it is
// switched off.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialButtonLook,
    ::testing::Values(StockCase{"Nothing", 0, 0, 0, 0, 0, 0, "weapon_none", " ", true, false, true},
                      StockCase{"Bombs", 3, 0, 0, 0, 0, 0, "weapon_bomb", "3", false, true, false},
                      StockCase{"BombsBeforeTheRest", 2, 5, 5, 5, 12, 12, "weapon_bomb", "2", false, true, false},
                      StockCase{"LineBombs", 0, 4, 1, 1, 0, 0, "weapon_line", "4", false, true, false},
                      StockCase{"LaserBombs", 0, 0, 1, 7, 0, 0, "weapon_laser", "1", false, true, false},
                      StockCase{"HomingMissiles", 0, 0, 0, 6, 0, 0, "weapon_missile", "6", false, true, false},
                      StockCase{"EscortOnly", 0, 0, 0, 0, 11, 11, "weapon_escort", " ", true, true, false},
                      StockCase{"SecondEscortOnlyChangesNothing", 0, 0, 0, 0, 0, 3, "weapon_none", " ", true, true, true}),
    [](const auto& i) { return std::string(i.param.name); });

// With time stopped, a remaining stock must not make the button pressable again, or a pause could
// not keep it locked. The icon and count are still refreshed while paused.
TEST(SpecialButton, StaysLockedWhilePausedWithAStockLeft) {
  ButtonWorld g;
  Variables::Bombs = 2;
  g.step();
  // Shows that the stock does unlock the button while time runs, so the later check really tests
  // the pause.
  ASSERT_TRUE(g.interactable());
  g.w.setTimeScale(0);
  g.special()->get<Button>()->interactable = false;
  g.step(3);
  EXPECT_FALSE(g.interactable()) << "the pause's lock holds";
  EXPECT_EQ(g.count(), "2");
  Variables::Bombs = 0;
  g.step();
  EXPECT_EQ(g.icon()->sprite.name, "weapon_none") << "nothing left shows even while paused";
}

// Goes through the press handler itself: three bombs show 2, then 1, and the third press leaves
// the empty icon and a button that can't be pressed.
TEST(SpecialButton, EachPressLowersTheCountUntilNothingIsLeft) {
  ButtonWorld g;
  Variables::Bombs = 3;
  g.step();
  EXPECT_EQ(g.count(), "3");
  auto* guns = g.w.find("VarHandler")->get<PlayerShooting>();
  for (const char* left : {"2", "1"}) {
    guns->BombButton();
    // The count is redrawn by the button's update, so the new number is visible only after a
    // frame.
    g.step();
    EXPECT_EQ(g.count(), left);
  }
  guns->BombButton();
  g.step();
  EXPECT_EQ(g.icon()->sprite.name, "weapon_none");
  EXPECT_FALSE(g.interactable());
}

}  // namespace
}  // namespace nh::game
