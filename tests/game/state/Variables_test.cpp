#include "game/state/Variables.h"

#include "engine/ui/ui.h"
#include "game/game_test_support.h"

namespace nh::game {
namespace {

using testing::GameWorld;

struct IconCase {
  int lives;
  bool before[3];
  bool after[3];
};

class VariablesIcons : public ::testing::TestWithParam<IconCase> {};

TEST_P(VariablesIcons, ShowIconsForReserveShips) {
  const IconCase& c = GetParam();
  GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("HudA")) << ::testing::PrintToString(g.errors());
  Entity* icons[3] = {g.w.find("Life1"), g.w.find("Life2"), g.w.find("Life3")};
  for (int i = 0; i < 3; ++i) icons[i]->setActive(c.before[i]);
  Variables::Lives = c.lives;
  g.step();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(icons[i]->activeSelf(), c.after[i]) << "icon " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Lives, VariablesIcons,
                         ::testing::Values(IconCase{3, {false, false, false}, {true, true, true}},
                                           IconCase{2, {true, true, true}, {true, true, false}},
                                           IconCase{1, {true, true, true}, {true, false, false}},
                                           // 0 hides only the first; the others stay as they were
                                           IconCase{0, {true, true, true}, {false, true, true}},
                                           IconCase{4, {true, false, true}, {true, false, true}},
                                           IconCase{-1, {false, true, false}, {false, true, false}}));

TEST(Variables, ScoreLabelIsRewrittenEveryFrame) {
  GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("HudA"));
  Text* label = g.w.find("Score")->get<Text>();
  for (int score : {0, 1234567, -5}) {
    Variables::Score = score;
    label->text = "tampered";
    g.step();
    EXPECT_EQ(label->text, "Score : " + std::to_string(score));
  }
}

TEST(Variables, LaterSceneKeepsTheFirstHudAndControls) {
  GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("HudA"));
  Entity* firstHud = g.w.find("VarHandler");
  Entity* firstControls = g.w.find("ControlCam");
  g.step();
  ASSERT_TRUE(g.w.loadSceneNow("HudB"));
  g.step();
  EXPECT_EQ(g.w.findAllOfType<Variables>().size(), 1u);
  EXPECT_EQ(g.w.find("VarHandler"), firstHud);
  ASSERT_EQ(g.w.findAllWithTag("controlcam").size(), 1u);
  EXPECT_EQ(g.w.findWithTag("controlcam"), firstControls);
  EXPECT_TRUE(firstHud->persistent());
  EXPECT_TRUE(firstControls->persistent());
  EXPECT_EQ(g.w.find("Marker")->tag(), "B");  // the rest of the new scene arrived
}

TEST(Variables, NewcomerRemovesOnlyItselfWhenNoSecondControls) {
  GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("HudA"));
  g.step();
  ASSERT_TRUE(g.w.loadSceneNow("HudNoControls"));
  g.step();
  EXPECT_EQ(g.w.findAllOfType<Variables>().size(), 1u);
  // The newcomer's "ControlCam" is not tagged controlcam, so it stays.
  EXPECT_EQ(g.w.findAllWithTag("other").size(), 1u);
  EXPECT_EQ(g.w.findAllWithTag("controlcam").size(), 1u);
}

TEST(Variables, ResetObjectiveBoolsClearsOnlyTheFlags) {
  GameWorld g;
  for (int i = 1; i <= 9; ++i) *Variables::ObjFlag(i) = true;
  Variables::Lives = 2;
  Variables::Score = 77;
  Variables::continues = 1;
  Variables::Bombs = 5;
  Variables::ResetObjectiveBools();
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(*Variables::ObjFlag(i)) << i;
  EXPECT_EQ(Variables::Lives, 2);
  EXPECT_EQ(Variables::Score, 77);
  EXPECT_EQ(Variables::continues, 1);
  EXPECT_EQ(Variables::Bombs, 5);
  EXPECT_EQ(Variables::ObjFlag(0), nullptr);
  EXPECT_EQ(Variables::ObjFlag(10), nullptr);
}

}  // namespace
}  // namespace nh::game
