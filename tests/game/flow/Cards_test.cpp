// The intro cards as shipped: the card rises, the proceed button slides in, proceeding
// adds one life once and leads into the stage; the last card opens stage 9 or ends the run.
#include <gtest/gtest.h>

#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "game/flow/Fader.h"
#include "game/flow/PreStage9.h"
#include "game/flow/PreStageScript.h"
#include "game/game_test_support.h"
#include "game/menus/PauseScript.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::GameWorld;

struct CardWorld : GameWorld {
  SettingsStore store;
  explicit CardWorld(const std::string& scene) {
    // The store is attached before the scene loads, so anything that reads settings during loading
    // finds it. The check below is an EXPECT because ASSERT returns from the function, which
    // doesn't compile in a constructor.
    w.setSettings(&store);
    EXPECT_TRUE(w.loadSceneNow(scene)) << ::testing::PrintToString(errors());
  }
  Entity* card() { return w.find("Card"); }
  Entity* proceed() { return w.find("Proceed"); }
  std::vector<Fader*> faders() { return w.findAllOfType<Fader>(true); }
};

struct Motion {
  // The same index in both lists is the same frame, so the two movements can be compared.
  std::vector<float> cardY, buttonX;
};

Motion Watch(CardWorld& g, int frames) {
  Motion m;
  for (int i = 0; i < frames; ++i) {
    g.step();
    m.cardY.push_back(g.card()->anchoredPosition().y);
    m.buttonX.push_back(g.proceed()->anchoredPosition().x);
  }
  return m;
}

// Rise until the card's anchored y reaches its rest, then the button slides in to its
// own; neither moves again, and the button waits while the card rises.
void ExpectRiseThenSlide(const Motion& m, float cardRest, float riseStep, float slideStep) {
  // Ends as the first frame at or above the rest. The card moves in whole steps and may overshoot
  // by less than one: with a step of 70 / 60 and a rest of -30 it stops below about -28.83.
  size_t up = 0;
  while (up < m.cardY.size() && m.cardY[up] < cardRest) ++up;
  ASSERT_LT(up, m.cardY.size()) << "the card reached its rest";
  EXPECT_LT(m.cardY[up], cardRest + riseStep + 1e-3f);
  for (size_t i = 0; i < up; ++i) EXPECT_EQ(m.buttonX[i], m.buttonX[0]) << "button still while the card rises, " << i;
  for (size_t i = up; i < m.cardY.size(); ++i) EXPECT_EQ(m.cardY[i], m.cardY[up]);
  const float rest = m.buttonX.back();
  EXPECT_LE(rest, -25);
  // Sliding left at 700 / 60 = 11.67 a frame, the button stops once it is at or past -25, so it
  // rests somewhere between -36.67 and -25.
  EXPECT_GT(rest, -25 - slideStep - 1e-3f);
  EXPECT_GT(m.buttonX[0], 20) << "it comes in from beyond the right edge";
}

TEST(IntroCard, RisesThenSlidesItsButtonIn) {
  for (const char* scene : {"PreStage1", "PreStage5", "PreStage8"}) {
    SCOPED_TRACE(scene);
    CardWorld g(scene);
    Motion m = Watch(g, 240);
    ExpectRiseThenSlide(m, -30, 70.f / 60, 700.f / 60);
    EXPECT_EQ(g.card()->anchoredPosition().y, m.cardY.back());
  }
}

struct ProceedCase {
  const char* scene;
  const char* stage;
  bool switchesControlsOn;
};

// GoogleTest finds this by argument type and prints the scene name in its messages instead of the
// raw bytes of the case.
void PrintTo(const ProceedCase& c, std::ostream* os) { *os << c.scene; }

class IntroCardProceed : public ::testing::TestWithParam<ProceedCase> {};

// A life for the stage's first spawn, once however often it is tapped; the controls
// are switched on for every stage but the first.
TEST_P(IntroCardProceed, OneLifeOneFadeIntoTheStage) {
  const ProceedCase& c = GetParam();
  CardWorld g(c.scene);
  g.step(2);  // works while the button is still sliding in
  PauseScript::keysOn = false;
  Variables::Lives = 3;
  auto* card = g.card()->get<PreStageScript>();
  EXPECT_EQ(card->scene, c.stage);
  card->ProceedButtonn();
  // The second tap comes before a frame has passed, so the guard has to take effect inside the
  // first call, not on the next update.
  card->ProceedButtonn();
  EXPECT_EQ(Variables::Lives, 4);
  ASSERT_EQ(g.faders().size(), 1u);
  EXPECT_EQ(g.faders()[0]->fadeScene, c.stage);
  EXPECT_EQ(g.faders()[0]->fadeDamp, 5);
  EXPECT_EQ(PauseScript::keysOn, c.switchesControlsOn);
  g.step(10);
  // By now the fade has been running for ten frames; a late tap must not add a life or a second
  // fader either.
  card->ProceedButtonn();
  EXPECT_EQ(Variables::Lives, 4);
  EXPECT_EQ(g.faders().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntroCardProceed,
                         ::testing::Values(ProceedCase{"PreStage1", "Stage1", false}, ProceedCase{"PreStage2", "Stage2", true},
                                           ProceedCase{"PreStage8", "Stage8", true}),
                         [](const auto& i) { return std::string(i.param.scene); });

// The proceed button itself (its click, as the player makes it) reaches the card.
TEST(IntroCard, TheShippedButtonProceeds) {
  CardWorld g("PreStage3");
  g.step(200);
  Variables::Lives = 2;
  g.proceed()->get<Button>()->fireClick();
  EXPECT_EQ(Variables::Lives, 3);
  ASSERT_EQ(g.faders().size(), 1u);
  EXPECT_EQ(g.faders()[0]->fadeScene, "Stage3");
}

struct FinalCase {
  const char* name;
  std::vector<int> met;  // objective flags set
  // True when flags 1 to 8 are all set; flag 9 neither helps nor hinders.
  bool open;
};

void PrintTo(const FinalCase& c, std::ostream* os) { *os << c.name; }

class FinalCard : public ::testing::TestWithParam<FinalCase> {};

TEST_P(FinalCard, OpenToAFullRunOtherwiseTheEnding) {
  const FinalCase& c = GetParam();
  CardWorld g("PreStage9");
  Entity* vh = g.w.create("VarHandler");
  vh->markPersistent();
  Entity* cc = g.w.create("ControlCam");
  cc->setTag("controlcam");
  // Marked persistent, these two would outlive a scene change, so their absence after the first
  // frame is the ending's own doing.
  cc->markPersistent();
  EntityRef varHandler = vh, controls = cc;
  for (int i : c.met) *Variables::ObjFlag(i) = true;
  Variables::Score = 777;
  // 777 is below the best score of 1000, so it has to land in High2 and leave Highscore alone.
  g.store.SetInt("Highscore", 1000);

  auto* card = g.card()->get<PreStage9>();
  // Fetched before the first step because the ending removes Intro in that frame; the pointer is
  // then used just in the open branch.
  Text* intro = g.w.find("Intro")->get<Text>();
  EntityRef outro = g.w.find("Outro");
  g.step();
  EXPECT_EQ(card->Stage9, c.open);
  EXPECT_EQ(bool(varHandler), c.open) << "the ending removes the run's entities";
  EXPECT_EQ(bool(controls), c.open);
  EXPECT_EQ(g.store.GetInt("High2"), c.open ? 0 : 777) << "the ending's score is in the table from the first frame";

  if (c.open) {
    EXPECT_FALSE(outro->activeSelf());
    EXPECT_TRUE(g.w.find("Intro"));
    g.step(60);
    EXPECT_FLOAT_EQ(intro->fadeColor().a, 1) << "the intro text faded in";
    const float y = g.card()->anchoredPosition().y;
    // 1 + 60 + 170 = 231 frames, or 3.85 s at 60 frames a second.
    g.step(170);  // under 4 s: the card waits below
    EXPECT_EQ(g.card()->anchoredPosition().y, y);
    Motion m = Watch(g, 600);
    ExpectRiseThenSlide(m, -32.5f, 15.f / 60, 700.f / 60);
    EXPECT_LT(intro->fadeColor().a, 0.05f) << "the intro text has gone";
    Variables::Lives = 3;
    PauseScript::keysOn = false;
    card->ProceedButtonn();
    card->ProceedButtonn();
    EXPECT_EQ(Variables::Lives, 4);
    EXPECT_TRUE(PauseScript::keysOn);
    ASSERT_EQ(g.faders().size(), 1u);
    EXPECT_EQ(g.faders()[0]->fadeScene, "Stage9");
  } else {
    EXPECT_EQ(g.w.find("Intro"), nullptr);
    EXPECT_EQ(g.w.find("Proceed"), nullptr);
    // The card is parked far away instead of removed, so looking it up by name still works in the
    // ending.
    const Vec3 at = g.card()->position();
    EXPECT_NEAR(at.x, 1000, 1e-3);
    EXPECT_NEAR(at.y, 1000, 1e-3);
    EXPECT_NEAR(at.z, 1000, 1e-3);
    Text* t = outro->get<Text>();
    g.step(60);
    EXPECT_FLOAT_EQ(t->fadeColor().a, 1);
    // 1 + 60 + 358 = 419 frames, one short of 7 s, so the text is checked at the last moment
    // before its fade-out.
    g.step(7 * 60 - 62);
    EXPECT_FLOAT_EQ(t->fadeColor().a, 1) << "stays for 7 s";
    EXPECT_TRUE(g.faders().empty());
    g.step(60);
    EXPECT_LT(t->fadeColor().a, 0.05f);
    EXPECT_TRUE(g.faders().empty()) << "the fade to the menu waits for 8.5 s";
    // This brings the count to 511 frames, just past the 8.5 s mark at 510, while the check above
    // was made at 479.
    g.step(32);
    EXPECT_FALSE(g.faders().empty());
    EXPECT_EQ(g.faders()[0]->fadeScene, "Main");
    // The fade decides when the menu loads, so wait for the scene by name, for 60 frames at most.
    for (int i = 0; i < 60 && g.w.sceneName() != "Main"; ++i) g.step();
    EXPECT_EQ(g.w.sceneName(), "Main");
    EXPECT_EQ(g.store.GetInt("High2"), 777);
    EXPECT_EQ(g.store.GetInt("Highscore"), 1000);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FinalCard,
                         ::testing::Values(FinalCase{"AllEightMet", {1, 2, 3, 4, 5, 6, 7, 8}, true},
                                           FinalCase{"AllEightMetNineNeedNot", {1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
                                           FinalCase{"OneMissing", {1, 2, 3, 4, 6, 7, 8}, false},
                                           FinalCase{"OnlyNine", {9}, false}, FinalCase{"NoneMet", {}, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::game
