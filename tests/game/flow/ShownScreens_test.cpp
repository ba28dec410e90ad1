// The results and the final card as shipped show what works and nothing that is done:
// the results' captions fade with their numbers, the final card says how to proceed
// from the frame its button works, and the ending's button never works.
#include <gtest/gtest.h>

#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/flow/Fader.h"
#include "game/flow/PreStage9.h"
#include "game/game_test_support.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::GameWorld;

struct Shown : GameWorld {
  SettingsStore store;
  explicit Shown(const std::string& scene, bool objectivesMet = false) : GameWorld({NH_DEFAULT_ASSETS}) {
    w.setSettings(&store);
    for (int i = 1; i <= 8; ++i) *Variables::ObjFlag(i) = objectivesMet;
    EXPECT_TRUE(w.loadSceneNow(scene)) << ::testing::PrintToString(errors());
  }
  std::vector<Fader*> leaving() {
    std::vector<Fader*> out;
    for (Fader* f : w.findAllOfType<Fader>(true))
      if (!f->isFadeIn) out.push_back(f);
    return out;
  }
};

float Alpha(const Graphic* g) { return g->fadeColor().a; }

// ---- results ----

class ResultsScreen : public ::testing::TestWithParam<int> {};

// Every text of the panel, captions and heading included, is as strong as the numbers,
// from the first frame to the fade onwards.
TEST_P(ResultsScreen, CaptionsFadeWithTheNumbers) {
  Shown g("Results" + std::to_string(GetParam()));
  Entity* canvas = g.w.find("ResultsCanvas");
  ASSERT_NE(canvas, nullptr);
  const Text* number = canvas->findPath("TotalScore")->get<Text>();
  std::vector<const Text*> texts;
  for (Entity* e : canvas->children())
    if (const Text* t = e->get<Text>()) texts.push_back(t);
  ASSERT_GT(texts.size(), 6u);
  int frames = 0;
  bool wentOut = false, cameIn = false;
  for (; frames < 400 && g.leaving().empty(); ++frames) {
    g.step();
    for (const Text* t : texts)
      EXPECT_NEAR(Alpha(t), Alpha(number), 1e-4) << t->entity().name() << " frame " << frames;
    cameIn = cameIn || Alpha(number) > 0.99f;
    wentOut = cameIn && (wentOut || Alpha(number) < 0.05f);
  }
  EXPECT_TRUE(cameIn && wentOut) << "the texts came in and went before the fade onwards, frame " << frames;
  EXPECT_FALSE(g.leaving().empty());
}

INSTANTIATE_TEST_SUITE_P(Stages, ResultsScreen, ::testing::Range(1, 10));

// ---- the final card ----

// Something on screen says how to go on from the first frame: the hint until the
// proceed button has come in, then the button itself.
TEST(FinalCardHint, ShownFromTheFirstFrameUntilTheButtonIsIn) {
  Shown g("PreStage9", true);
  Entity* hint = g.w.find("Hint");
  ASSERT_NE(hint, nullptr);
  const LocalRect view = ElementBounds(*g.w.find("CardCanvas"));
  auto inView = [&](Entity* e) {
    const LocalRect r = ElementBounds(*e);
    return e->activeInHierarchy() && r.min.x >= view.min.x && r.max.x <= view.max.x && r.min.y >= view.min.y &&
           r.max.y <= view.max.y;
  };
  Entity* proceed = g.w.find("Proceed");
  int hinted = 0, withButton = 0;
  for (int f = 1; f <= 900; ++f) {
    g.step();
    const bool hintShown = inView(hint) && Alpha(hint->get<Text>()) > 0.5f;
    const bool buttonShown = inView(proceed);
    EXPECT_TRUE(hintShown || buttonShown) << "frame " << f;
    hinted += hintShown;
    withButton += buttonShown;
    if (f == 1) {
      EXPECT_TRUE(hintShown) << "from the first frame";
    }
  }
  EXPECT_GT(hinted, 300) << "the card's slow rise is kept";
  EXPECT_GT(withButton, 0);
  EXPECT_FALSE(hint->activeInHierarchy()) << "gone once the button is in";
}

struct ProceedCase {
  const char* name;
  bool open;
  bool key, tapHint;  // on the first frame
  bool proceeds;
};
void PrintTo(const ProceedCase& c, std::ostream* os) { *os << c.name; }
class FinalCardFirstFrame : public ::testing::TestWithParam<ProceedCase> {};

TEST_P(FinalCardFirstFrame, ProceedsOnceOnlyWhenOpen) {
  const ProceedCase& c = GetParam();
  Shown g("PreStage9", c.open);
  Variables::Lives = 3;
  InputSystem& input = g.w.system<InputSystem>();
  if (c.key) {
    input.keyDown("Return");
    input.keyUp("Return");
  }
  if (c.tapHint) {
    const Vec2 at = ElementCentre(*g.w.find("Hint"));
    input.pointerDown(0, at);
    input.pointerUp(0, at);
  }
  g.step();
  if (c.key) {  // and again a frame later
    input.keyDown("Return");
    input.keyUp("Return");
  }
  g.step();
  EXPECT_EQ(g.leaving().size(), c.proceeds ? 1u : 0u);
  if (c.proceeds) {
    EXPECT_EQ(g.leaving()[0]->fadeScene, "Stage9");
  }
  EXPECT_EQ(Variables::Lives, c.proceeds ? 4 : 3) << "one life, once";
}

INSTANTIATE_TEST_SUITE_P(Cases, FinalCardFirstFrame,
                         ::testing::Values(ProceedCase{"OpenReturn", true, true, false, true},
                                           ProceedCase{"OpenTapOnTheHint", true, false, true, true},
                                           ProceedCase{"OpenBoth", true, true, true, true},
                                           ProceedCase{"EndingReturn", false, true, false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::game
