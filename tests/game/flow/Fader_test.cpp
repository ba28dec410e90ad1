// Scene fades: the ramp to 1.1 and back to -0.1, drawn with the alpha from before the
// step, one load per scene change however many fades ask for it.
#include <gtest/gtest.h>

#include "game/flow/Fader.h"
#include "game/flow/Initiate.h"
#include "game/game_test_support.h"

namespace nh::game {
namespace {

using testing::GameWorld;

struct FadeWorld : GameWorld {
  FadeWorld() { EXPECT_TRUE(w.loadSceneNow("FadeFrom")) << ::testing::PrintToString(errors()); }
  std::vector<Fader*> faders() { return w.findAllOfType<Fader>(true); }
  int loads() const { return w.sceneLoadCount(); }
};

struct RampCase {
  const char* name;
  float damp;
  float dt;
  int passesUp;    // GUI passes until the pass that requests the load
  int passesDown;  // further passes until the one that removes the Fader
};

void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }

class FadeRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(FadeRamp, CoversLoadsOnceAndUncovers) {
  const RampCase& c = GetParam();
  FadeWorld g;
  const int loads = g.loads();
  Initiate::Fade(g.w, "FadeTo", Color::Black(), c.damp);
  ASSERT_EQ(g.faders().size(), 1u);
  Ref<Fader> f = g.faders()[0];
  EXPECT_EQ(f->entity().name(), "Fader");
  EXPECT_EQ(f->entity().components().size(), 1u) << "the entity carries nothing else";
  int up = 0;
  while (g.loads() == loads && up < 1000) {
    g.step(1, c.dt);
    ++up;
  }
  EXPECT_EQ(up, c.passesUp);
  EXPECT_EQ(g.w.sceneName(), "FadeTo");
  ASSERT_TRUE(f) << "the Fader outlives the load it asked for";
  EXPECT_TRUE(f->isFadeIn);
  EXPECT_GE(f->alpha, 1.f);
  int down = 0;
  while (f && down < 1000) {
    g.step(1, c.dt);
    ++down;
  }
  EXPECT_EQ(down, c.passesDown);
  EXPECT_EQ(g.loads(), loads + 1) << "one load per change";
  EXPECT_EQ(g.w.sceneLoadedSubscribers(), 0u) << "the subscription ends with the Fader";
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeRamp,
                         ::testing::Values(RampCase{"Damp5At60Hz", 5, 1.f / 60, 28, 28},
                                           RampCase{"MenuDamp4At60Hz", 4, 1.f / 60, 35, 35},
                                           RampCase{"Damp5At30Hz", 5, 1.f / 30, 14, 14}),
                         [](const auto& i) { return std::string(i.param.name); });

// Each pass draws the cover (colour, whole view) with the alpha from before its step.
TEST(Fader, DrawsTheAlphaFromBeforeTheStep) {
  FadeWorld g;
  Initiate::Fade(g.w, "FadeTo", Color{0.2f, 0.4f, 0.6f, 1}, 5);
  Ref<Fader> f = g.faders()[0];
  for (int pass = 0; pass < 60 && f; ++pass) {
    const float before = f->alpha;
    g.step();
    const auto& cmds = g.w.gui().commands();
    ASSERT_EQ(cmds.size(), 1u) << "pass " << pass;
    EXPECT_FLOAT_EQ(cmds[0].color.a, before) << "pass " << pass;
    EXPECT_FLOAT_EQ(cmds[0].color.b, 0.6f);
    EXPECT_EQ(cmds[0].rect.w, g.w.screenWidth());
    EXPECT_EQ(cmds[0].rect.h, g.w.screenHeight());
    if (f) {
      EXPECT_NE(f->alpha, before) << "the ramp moved after drawing";
    }
  }
}

TEST(Fader, StandsStillAtTimeScaleZero) {
  FadeWorld g;
  g.w.setTimeScale(0);
  Initiate::Fade(g.w, "FadeTo", Color::Black(), 5);
  Ref<Fader> f = g.faders()[0];
  g.step(600);
  EXPECT_EQ(f->alpha, 0.f);
  EXPECT_EQ(g.w.sceneName(), "FadeFrom");
  g.w.setTimeScale(1);
  g.step(28);
  EXPECT_EQ(g.w.sceneName(), "FadeTo");
}

// A double tap: two Faders draw on top of each other; the older loads the scene and
// the younger, still below full cover, goes with the old scene.
TEST(Fader, TwoFadesStackAndTheYoungerGoesWithTheOldScene) {
  FadeWorld g;
  Initiate::Fade(g.w, "FadeTo", Color::Black(), 5);
  Ref<Fader> older = g.faders()[0];
  g.step(3);
  Initiate::Fade(g.w, "FadeTo", Color::Black(), 5);
  Ref<Fader> younger = g.faders()[1];
  g.step();
  EXPECT_EQ(g.w.gui().commands().size(), 2u) << "both covers drawn";
  const int loads = g.loads();
  for (int i = 0; i < 100 && g.loads() == loads; ++i) g.step();
  EXPECT_TRUE(older);
  EXPECT_FALSE(younger) << "removed with the old scene";
  for (int i = 0; i < 100 && older; ++i) g.step();
  EXPECT_FALSE(older);
  EXPECT_EQ(g.loads(), loads + 1);
}

// Callers that start a fade on every frame while their condition holds: the covers
// stack, the oldest loads, and the scene is loaded once.
TEST(Fader, AFadeEveryFrameLoadsOnce) {
  FadeWorld g;
  const int loads = g.loads();
  int frames = 0;
  while (g.w.sceneName() == "FadeFrom" && frames < 100) {
    Initiate::Fade(g.w, "FadeTo", Color::Black(), 5);
    g.step();
    ++frames;
  }
  EXPECT_EQ(frames, 28) << "the oldest still needs its own 28 passes";
  EXPECT_EQ(g.faders().size(), 1u) << "only the one that loaded lives on";
  g.step(60);
  EXPECT_TRUE(g.faders().empty());
  EXPECT_EQ(g.loads(), loads + 1);
}

// Two fades that reach full cover on the same pass both ask for the load: one load,
// and both uncover the new scene.
TEST(Fader, TwoFullCoversOnOnePassLoadOnce) {
  FadeWorld g;
  const int loads = g.loads();
  Initiate::Fade(g.w, "FadeTo", Color::Black(), 5);
  Initiate::Fade(g.w, "FadeTo", Color::Black(), 5);
  g.step(28);
  EXPECT_EQ(g.loads(), loads + 1);
  auto f = g.faders();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_TRUE(f[0]->isFadeIn && f[1]->isFadeIn);
  g.step(60);
  EXPECT_TRUE(g.faders().empty());
  EXPECT_EQ(g.loads(), loads + 1);
}

// Any finished load turns a live Fader round, whoever asked for it.
TEST(Fader, AnyLoadTurnsItRound) {
  FadeWorld g;
  Initiate::Fade(g.w, "FadeTo", Color::Black(), 5);
  Ref<Fader> f = g.faders()[0];
  f->entity().markPersistent();
  g.step(5);
  g.w.loadScene("FadeTo");
  g.step();
  EXPECT_TRUE(f->isFadeIn);
  const float a = f->alpha;
  g.step();
  EXPECT_LT(f->alpha, a) << "uncovering";
}

// A fade to a scene that cannot load (none by that name, or a broken file), asked for
// on every frame as the stage end and the results do: the failure is said once, no
// Fader is left behind, the cover lifts, and the scene stays and can still fade away.
class FadeNowhere : public ::testing::TestWithParam<const char*> {};

TEST_P(FadeNowhere, SaysSoOnceLiftsTheCoverAndStaysUsable) {
  FadeWorld g;
  const int loads = g.loads();
  const size_t entities = g.w.entityCount();
  size_t most = 0;
  for (int frame = 0; frame < 300; ++frame) {
    Initiate::Fade(g.w, GetParam(), Color::Black(), 5);
    g.step();
    most = std::max(most, g.faders().size());
  }
  std::vector<std::string> errors = g.errors();
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find(GetParam()), std::string::npos) << errors[0];
  EXPECT_EQ(g.w.sceneName(), "FadeFrom");
  EXPECT_EQ(g.loads(), loads);
  EXPECT_NE(g.w.find("FromThing"), nullptr) << "the scene stays";
  EXPECT_LE(most, 30u) << "the Faders of the first second, no more";
  EXPECT_TRUE(g.faders().empty()) << "none is left covering the screen";
  EXPECT_TRUE(g.w.gui().commands().empty());
  EXPECT_EQ(g.w.entityCount(), entities);

  Initiate::Fade(g.w, "FadeTo", Color::Black(), 5);
  g.step(28);
  EXPECT_EQ(g.w.sceneName(), "FadeTo") << "a fade to a scene that exists still works";
  EXPECT_TRUE(g.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeNowhere, ::testing::Values("Nowhere", "FadeBroken"),
                         [](const auto& i) { return std::string(i.param); });

// Leaving wins over a change already under way and over callers that keep asking for
// theirs every frame: the darkest cover loads the scene left for.
TEST(FadeInstead, TheChangeUnderWayLoadsTheSceneLeftFor) {
  FadeWorld g;
  const int loads = g.loads();
  for (int frame = 0; frame < 10; ++frame) {
    Initiate::Fade(g.w, "FadeTo", Color::Black(), 5);
    g.step();
  }
  const float darkest = g.faders()[0]->alpha;
  Initiate::FadeInstead(g.w, "FadeFrom", Color::Black(), 5);
  for (Fader* f : g.faders()) EXPECT_EQ(f->fadeScene, "FadeFrom");
  EXPECT_EQ(g.faders()[0]->alpha, darkest) << "the cover goes on from where it was";
  for (int frame = 0; frame < 40 && g.loads() == loads; ++frame) {
    Initiate::Fade(g.w, "FadeTo", Color::Black(), 5);  // still asked for, every frame
    g.step();
  }
  EXPECT_EQ(g.loads(), loads + 1);
  EXPECT_EQ(g.w.sceneName(), "FadeFrom");
  for (Fader* f : g.faders()) EXPECT_TRUE(f->isFadeIn) << "only the uncovering ones came along";
}


}  // namespace
}  // namespace nh::game
