// The results screen: bonuses added once on the first frame, texts fading in and out,
// the fade onwards after scenetime; the last stage's results end the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "game/flow/Fader.h"
#include "game/flow/PostStage.h"
#include "game/game_test_support.h"
#include "game/menus/PauseScript.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::GameWorld;

// Builds a small results screen by hand, steps a PostStage on it and checks the score, the label
// texts, their colours and the fades. ResultsRig makes a heading with four labels under it and
// hands their entities to the component. A test picks the stage with stage() and sets the score
// and flags in Variables before the first step, because that step adds the bonuses. Later steps
// follow the counting total, the fading texts and the change of scene. A step is a sixtieth of a
// second.
struct ResultsRig : GameWorld {
  SettingsStore store;
  PostStage* ps = nullptr;
  Text *head = nullptr, *arrival = nullptr, *perfect = nullptr, *objective = nullptr, *total = nullptr;
  // References rather than pointers, because the end of the run destroys both entities and a test
  // then asks whether they still exist.
  EntityRef varHandler, controls;
  ResultsRig() {
    w.setSettings(&store);
    EXPECT_TRUE(w.loadSceneNow("FadeFrom"));
    Entity* vh = w.create("VarHandler");
    vh->markPersistent();
    Entity* cc = w.create("ControlCam");
    cc->setTag("controlcam");
    cc->markPersistent();
    varHandler = vh;
    controls = cc;
    Entity* h = w.create("Heading");
    head = h->add<Text>();
    auto label = [&](const char* name, const std::string& text) {
      Text* t = w.create(name, h)->add<Text>();
      t->text = text;
      // Grey is neither of the result colours, and an alpha other than 1 shows whether recolouring
      // leaves it alone.
      t->color = {0.5f, 0.5f, 0.5f, 0.8f};
      return t;
    };
    arrival = label("Arrival", "-");
    perfect = label("Perfect", "-");
    objective = label("Objective", "keep");
    total = label("Total", "-");
    ps = h->add<PostStage>();
    ps->Stagescor = &arrival->entity();
    ps->Perfectscor = &perfect->entity();
    ps->Objscore = &objective->entity();
    ps->Totoscore = &total->entity();
    ps->SceneName = "FadeTo";
    // The perfect bonus as scene data. A run that was not perfect sets it to 0.
    ps->perfectscore = 700;
  }
  // Sets the flag of stage n, which must be 1 to 9 because it indexes the array unchecked. Calling
  // it twice leaves both flags on.
  void stage(int n, bool on = true) {
    bool* flags[] = {&ps->stage1, &ps->stage2, &ps->stage3, &ps->stage4, &ps->stage5,
                     &ps->stage6, &ps->stage7, &ps->stage8, &ps->stage9};
    *flags[n - 1] = on;
  }
  // Compares exactly, since the colours are assigned and not blended, and ignores alpha, which the
  // fade handles separately.
  static bool Cyan(const Text* t) { return t->color.r == 0 && t->color.g == 1 && t->color.b == 1; }
  static bool Red(const Text* t) { return t->color.r == 1 && t->color.g == 0 && t->color.b == 0; }
};

struct BonusCase {
  int stage;
  bool flag;
};

void PrintTo(const BonusCase& c, std::ostream* os) { *os << "stage " << c.stage << (c.flag ? " met" : " missed"); }

class ObjectiveBonus : public ::testing::TestWithParam<BonusCase> {};

// 50 x the stage for the stage's own flag; cyan when earned, red when missed.
TEST_P(ObjectiveBonus, FromTheStagesOwnFlag) {
  const BonusCase& c = GetParam();
  ResultsRig r;
  Variables::Score = 1234;
  // With the other flags opposite, reading the wrong stage's flag would give the wrong bonus.
  for (int i = 1; i <= 9; ++i) *Variables::ObjFlag(i) = (i == c.stage) ? c.flag : !c.flag;  // the others opposite
  r.stage(c.stage);
  r.step();
  // Stage 4 met gives 200, and stage 4 missed gives 0.
  const int bonus = c.flag ? 50 * c.stage : 0;
  EXPECT_EQ(r.ps->objectivescore, bonus);
  EXPECT_EQ(r.objective->text, std::to_string(bonus));
  EXPECT_TRUE(c.flag ? ResultsRig::Cyan(r.objective) : ResultsRig::Red(r.objective));
  EXPECT_FLOAT_EQ(r.objective->color.a, 0.8f) << "only the colour changes";
  EXPECT_EQ(r.arrival->text, "1234") << "the whole run's score on arrival";
  EXPECT_EQ(Variables::Score, 1234 + 700 + bonus);
  EXPECT_EQ(r.total->text, "1234") << "the total counts up from the arrival score";
  r.step(30);
  EXPECT_EQ(Variables::Score, 1234 + 700 + bonus) << "added once";
  r.step(100);
  EXPECT_EQ(r.total->text, std::to_string(1234 + 700 + bonus)) << "counted up to the new score";
}

// Every stage appears at least once, and stages 1, 8 and 9 both met and missed.
INSTANTIATE_TEST_SUITE_P(Cases, ObjectiveBonus,
                         ::testing::Values(BonusCase{1, true}, BonusCase{1, false}, BonusCase{2, true}, BonusCase{3, false},
                                           BonusCase{4, true}, BonusCase{5, true}, BonusCase{6, false}, BonusCase{7, true},
                                           BonusCase{8, true}, BonusCase{8, false}, BonusCase{9, true}, BonusCase{9, false}),
                         [](const auto& i) {
                           return "Stage" + std::to_string(i.param.stage) + (i.param.flag ? "Met" : "Missed");
                         });

TEST(PostStage, NotPerfectShowsARedZeroWhateverTheData) {
  ResultsRig r;
  ObjectiveHelper::perfect = false;
  Variables::Score = 100;
  r.stage(2);
  r.step();
  // The 700 from the rig is overwritten, so the score stays at 100.
  EXPECT_EQ(r.ps->perfectscore, 0);
  EXPECT_EQ(r.perfect->text, "0");
  EXPECT_TRUE(ResultsRig::Red(r.perfect));
  EXPECT_EQ(Variables::Score, 100);
}

TEST(PostStage, PerfectShowsTheBonusInCyan) {
  ResultsRig r;
  ObjectiveHelper::perfect = true;
  r.stage(2);
  r.step();
  EXPECT_EQ(r.perfect->text, "700");
  EXPECT_TRUE(ResultsRig::Cyan(r.perfect));
}

TEST(PostStage, NoFlagKeepsTheLabelAndStillAddsTheDataBonus) {
  ResultsRig r;
  // Without a stage flag nothing replaces this value, so the score becomes 10 + 700 + 33 = 743.
  r.ps->objectivescore = 33;
  Variables::Score = 10;
  r.step();
  EXPECT_EQ(r.objective->text, "keep");
  EXPECT_FLOAT_EQ(r.objective->color.r, 0.5f);
  EXPECT_EQ(Variables::Score, 10 + 700 + 33);
}

TEST(PostStage, AStageFlagAfterStage1Decides) {
  ResultsRig r;
  Variables::Obj1 = true;
  Variables::Obj4 = true;
  r.stage(1);
  r.stage(4);
  r.step();
  // Stage 4's 200 replaces stage 1's 50 and is not added to it, which would give 250.
  EXPECT_EQ(r.ps->objectivescore, 200);
  EXPECT_EQ(Variables::Score, 700 + 200);
}

// Only the last stage's results end the run: its persistent entities go and the score
// enters the table.
TEST(PostStage, Stage9EndsTheRunTheOthersGoOn) {
  for (int n : {8, 9}) {
    SCOPED_TRACE(n);
    ResultsRig r;
    Variables::Score = 5000;
    r.stage(n);
    r.step();
    r.step();
    EXPECT_EQ(bool(r.varHandler), n != 9);
    EXPECT_EQ(bool(r.controls), n != 9);
    // The table gets 5700, so the score is entered after the bonuses are added. After stage 8 the
    // key still reads 0.
    EXPECT_EQ(r.store.GetInt("Highscore"), n == 9 ? 5000 + 700 : 0);
  }
}

// The bonuses of the last results near the top of an int: the total stays at the top
// instead of wrapping, the label shows it, and the high-score table saves it as it is
// in the settings file.
struct TopCase {
  const char* name;
  // The score on arrival, before either bonus.
  int before;
  int perfectscore;
  // The expected score after both bonuses, held at INT_MAX.
  int total;
};

class ResultsAtTheTop : public ::testing::TestWithParam<TopCase> {};

TEST_P(ResultsAtTheTop, TotalStaysAtTheTopAndIsSaved) {
  const TopCase& c = GetParam();
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("nh_results_top_" + std::string(c.name) + "_" + std::to_string(::getpid()));
  std::filesystem::remove(file);
  {
    ResultsRig r;
    SettingsStore saved(file);
    // Replaces the rig's own store with one backed by a file, so the saved score can be read back
    // later.
    r.w.setSettings(&saved);
    Variables::Score = c.before;
    *Variables::ObjFlag(9) = true;  // 450 more
    r.ps->perfectscore = c.perfectscore;
    r.stage(9);
    r.step();
    EXPECT_EQ(Variables::Score, c.total);
    EXPECT_EQ(r.arrival->text, std::to_string(c.before));
    EXPECT_EQ(saved.GetInt("Highscore"), c.total);
    r.step(130);
    EXPECT_EQ(r.total->text, std::to_string(c.total)) << "counted up to it";
  }
  // The rig and its store are gone by now, so a fresh store can only get the value from the file.
  EXPECT_EQ(SettingsStore(file).GetInt("Highscore"), c.total) << "read back from the file";
  std::filesystem::remove(file);
}

// The bonuses of the first row are 1000000 + 450, exactly the distance to INT_MAX. The second row
// starts one higher and must stop there, and the last starts one lower and must end at INT_MAX -
// 1, so the limit does not cut in early.
INSTANTIATE_TEST_SUITE_P(Bonuses, ResultsAtTheTop,
                         ::testing::Values(TopCase{"ReachTheTopExactly", INT_MAX - 1000450, 1000000, INT_MAX},
                                           TopCase{"OnePastTheTop", INT_MAX - 1000449, 1000000, INT_MAX},
                                           TopCase{"ObjectiveBonusAloneAtTheTop", INT_MAX, 0, INT_MAX},
                                           TopCase{"JustBelowTheTop", INT_MAX - 1000451, 1000000, INT_MAX - 1}),
                         [](const auto& i) { return std::string(i.param.name); });

// Texts: 0 at once, in over 0.8 s, out from scenetime < 1, fade onwards after 5 s.
TEST(PostStage, TextsFadeInStayAndFadeOutThenTheSceneFades) {
  ResultsRig r;
  // Switched on first, so that the check below sees the screen turn it off.
  PauseScript::keysOn = true;
  r.stage(1);
  r.step();
  EXPECT_FALSE(PauseScript::keysOn) << "the in-stage controls are off";
  EXPECT_LT(r.total->fadeColor().a, 0.1f);
  // 61 frames are just over 1 s, past the 0.8 s of fading in.
  r.step(60);
  for (Text* t : {r.head, r.arrival, r.perfect, r.objective, r.total}) EXPECT_FLOAT_EQ(t->fadeColor().a, 1) << t->entity().name();
  r.step(177);  // just under 4 s in
  EXPECT_FLOAT_EQ(r.total->fadeColor().a, 1);
  EXPECT_TRUE(r.w.findAllOfType<Fader>(true).empty());
  // Frame 268 is about 4.5 s in, so the texts are on their way out but the scene's own fade has
  // not begun.
  r.step(30);
  EXPECT_LT(r.total->fadeColor().a, 0.9f) << "fading out";
  EXPECT_TRUE(r.w.findAllOfType<Fader>(true).empty());
  // Frame 302 is just over 5 s.
  r.step(34);  // past 5 s
  EXPECT_FALSE(r.w.findAllOfType<Fader>(true).empty());
  // The limit of 60 frames makes a scene that never loads fail the check below instead of looping
  // forever.
  for (int i = 0; i < 60 && r.w.sceneName() != "FadeTo"; ++i) r.step();
  EXPECT_EQ(r.w.sceneName(), "FadeTo");
}

}  // namespace
}  // namespace nh::game
