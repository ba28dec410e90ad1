// The high-score and how-to screens as shipped: the stored table, the entrance, Back and
// the back key to "Main0".
#include <gtest/gtest.h>

#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/game_test_support.h"
#include "game/menus/HighscoreScript.h"
#include "game/menus/HowTo.h"

namespace nh::game {
namespace {

using testing::GameWorld;

struct ScreenWorld : GameWorld {
  SettingsStore store;
  explicit ScreenWorld(const char* scene, std::map<std::string, int> stored = {}) {
    w.setSettings(&store);
    // Stored before the scene loads, so the table is there by the first frame.
    for (auto& [k, v] : stored) store.SetInt(k, v);
    EXPECT_TRUE(w.loadSceneNow(scene)) << ::testing::PrintToString(errors());
  }
  Entity* at(const std::string& path) { return w.find("ScreenCanvas")->findPath(path); }
  std::string line(const char* n) { return at(n)->get<Text>()->text; }
  // Down and up come with no step between them, so a tap shorter than a frame must still count as
  // a press.
  void back() {
    w.system<InputSystem>().keyDown("Escape");
    w.system<InputSystem>().keyUp("Escape");
  }
};

TEST(HighscoreScreen, ShowsTheStoredTable) {
  struct Case { std::map<std::string, int> stored; const char *l1, *l2, *l3; };
  // The first line has two leading spaces that the others lack, and a missing entry reads as 0. A
  // stored Highscore of 5200 gives "  1 -  5200".
  for (const Case& c : {Case{{}, "  1 -  0", "2 -  0", "3 -  0"},
                        Case{{{"Highscore", 5200}, {"High2", 3100}, {"High3", 40}}, "  1 -  5200", "2 -  3100", "3 -  40"}}) {
    ScreenWorld g("Highscores", c.stored);
    g.step();
    EXPECT_EQ(g.line("Hi1"), c.l1);
    EXPECT_EQ(g.line("Hi2"), c.l2);
    EXPECT_EQ(g.line("Hi3"), c.l3);
    EXPECT_LT(g.at("Hi1")->get<Graphic>()->fadeColor().a, 0.1f) << "the lines fade in";
    g.step(240);  // restarted every frame, so it closes in on 1
    EXPECT_GT(g.at("Hi1")->get<Graphic>()->fadeColor().a, 0.98f);
  }
}

struct BackCase {
  const char* scene;
  bool key;
};
class ScreenBack : public ::testing::TestWithParam<BackCase> {};

// Back works during the entrance, before the button has arrived; it rests near x -22.
TEST_P(ScreenBack, LeadsToMain0) {
  ScreenWorld g(GetParam().scene);
  g.step(1);
  EXPECT_GT(g.at("Back")->anchoredPosition().x, -22) << "still sliding in";
  if (GetParam().key) g.back();
  else g.w.system<UiSystem>().clickButton(*g.at("Back")->get<Button>());
  g.step(150);
  EXPECT_EQ(g.w.sceneName(), "Main0");
}

// The key flag is not read here, so each scene simply runs through this test twice.
TEST_P(ScreenBack, BackButtonComesToRestAtMinus22) {
  ScreenWorld g(GetParam().scene);
  g.step(60);
  const float x = g.at("Back")->anchoredPosition().x;
  EXPECT_LE(x, -22);
  // One step covers 30 / 60 = 0.5 world units, and at 0.1 world units to a canvas unit that is 5.
  // The button may therefore stop anywhere from -22 down to -27, with a small allowance for
  // rounding.
  EXPECT_GT(x, -22 - 30.0f / 60.0f / 0.1f - 1e-3f) << "one step of 30 units a second past it at most";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenBack,
                         ::testing::Values(BackCase{"Highscores", true}, BackCase{"Highscores", false},
                                           BackCase{"HowToPlay", true}, BackCase{"HowToPlay", false}),
                         [](const auto& i) { return std::string(i.param.scene) + (i.param.key ? "Key" : "Button"); });

TEST(HowToScreen, TextSettlesOnceAtMinus140) {
  ScreenWorld g("HowToPlay");
  g.step();
  HowTo* h = g.at("Title")->get<HowTo>();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->startscroll);
  Entity* text = g.at("Page/HowText");
  EXPECT_NEAR(text->anchoredPosition().y, -110 - 2, 1e-3) << "set to -110, then one step of 0.2 world units";
  // The text is at -112 and moves 2 canvas units a step, so -140 is about 14 steps away and 40
  // leave ample time to stop.
  g.step(40);
  EXPECT_FALSE(h->startscroll);
  const float y = text->anchoredPosition().y;
  EXPECT_LE(y, -140);
  // Rounding can leave the text just short of -140 and cost one more step, so up to 2 units past
  // it are accepted.
  EXPECT_GT(y, -142 - 1e-3);
  g.step(20);
  EXPECT_FLOAT_EQ(text->anchoredPosition().y, y) << "it never moves again";
}

}  // namespace
}  // namespace nh::game
