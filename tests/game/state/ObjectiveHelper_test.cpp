/*
 * Checks that ObjectiveHelper resets its static score at the stage start, tints the Score label,
 * and sets the stage's flag in Variables once the score reaches TotalStageObj. Each test creates a
 * label named Score and a helper, sets the total and stage before the first step, then steps and
 * reads the flag and the fade colour.
 */
#include "game/state/ObjectiveHelper.h"

#include "engine/ui/ui.h"
#include "game/game_test_support.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::GameWorld;

struct ObjCase {
  const char* name;
  int total;
  int stage;
  bool flagAfterFirstFrame;
  Color tintAfterFirstFrame;
};

class ObjectiveTint : public ::testing::TestWithParam<ObjCase> {};

TEST_P(ObjectiveTint, FirstFrames) {
  const ObjCase& c = GetParam();
  GameWorld g;
  Entity* label = g.w.create("Score");
  label->add<Text>();
  Entity* e = g.w.create("Objective");
  auto* oh = e->add<ObjectiveHelper>();
  oh->TotalStageObj = c.total;
  oh->Stage = c.stage;
  // Both statics start at values the helper has to change, so the checks after stepping prove that
  // it wrote them.
  ObjectiveHelper::perfect = false;
  ObjectiveHelper::Objectivescore = 9;  // the stage start resets it
  // The fade runs on unscaled time: it finishes even with the game frozen.
  g.w.setTimeScale(0);
  g.step(60);
  EXPECT_EQ(ObjectiveHelper::Objectivescore, 0);
  EXPECT_TRUE(ObjectiveHelper::perfect);
  // ObjFlag returns null for a stage outside 1 to 9, so the pointer is tested before it is read.
  bool* flag = Variables::ObjFlag(c.stage);
  if (flag) { EXPECT_EQ(*flag, c.flagAfterFirstFrame); }
  Color got = label->get<Text>()->fadeColor();
  EXPECT_NEAR(got.r, c.tintAfterFirstFrame.r, 1e-3);
  EXPECT_NEAR(got.g, c.tintAfterFirstFrame.g, 1e-3);
  EXPECT_NEAR(got.b, c.tintAfterFirstFrame.b, 1e-3);
  EXPECT_NEAR(got.a, 1.0, 1e-6) << "alpha is left alone";
}

// The score is 0 after the reset, so a total of 0 or -1 is met at once and turns the label cyan,
// while a total of 3 stays yellow.
INSTANTIATE_TEST_SUITE_P(Cases, ObjectiveTint,
                         ::testing::Values(ObjCase{"open", 3, 2, false, ObjectiveHelper::kYellow},
                                           ObjCase{"zeroTotal", 0, 4, true, ObjectiveHelper::kCyan},
                                           ObjCase{"negativeTotal", -1, 9, true, ObjectiveHelper::kCyan}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ObjectiveHelper, MetObjectiveSetsTheStageFlagOnceAndNeverGoesBack) {
  GameWorld g;
  Entity* label = g.w.create("Score");
  auto* text = label->add<Text>();
  auto* oh = g.w.create("Objective")->add<ObjectiveHelper>();
  oh->TotalStageObj = 2;
  oh->Stage = 3;
  g.step(60);
  EXPECT_FALSE(Variables::Obj3);
  // Set only after the first frames, since the reset at the start would wipe an earlier value. 2
  // equals the total, and reaching it is enough.
  ObjectiveHelper::Objectivescore = 2;
  g.step();
  EXPECT_TRUE(Variables::Obj3);
  EXPECT_TRUE(oh->colordone);
  g.step(60);
  EXPECT_NEAR(text->fadeColor().r, 0, 1e-3);  // cyan
  // Counting past the total, or the flag being cleared, changes nothing within the stage.
  Variables::Obj3 = false;
  // colordone is already true, so the helper does not act on the score again: the cleared flag
  // stays false although 5 is above the total of 2.
  ObjectiveHelper::Objectivescore = 5;
  g.step(5);
  EXPECT_FALSE(Variables::Obj3);
  EXPECT_NEAR(text->fadeColor().g, 1, 1e-3);
}

TEST(ObjectiveHelper, StageOutsideOneToNineSetsNoFlag) {
  GameWorld g;
  g.w.create("Score")->add<Text>();
  auto* oh = g.w.create("Objective")->add<ObjectiveHelper>();
  oh->TotalStageObj = 0;
  oh->Stage = 12;
  g.step();
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(*Variables::ObjFlag(i));
  // The objective still counts as done for stage 12; only the flag is left out.
  EXPECT_TRUE(oh->colordone);
}

}  // namespace
}  // namespace nh::game
