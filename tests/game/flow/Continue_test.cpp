// Game over in the shipped stages (Continue) and the continue screen's own course
// (ContinueScript on the shipped "Continue" scene), without ads.
#include "engine/core/dump.h"
#include "engine/ui/joystick.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/flow/Continue.h"
#include "game/flow/ContinueScript.h"
#include "game/flow/Fader.h"
#include "game/game_test_support.h"
#include "game/player/DpadHandler.h"
#include "game/player/PlayerShooting.h"
#include "game/state/Variables.h"

namespace nh::game::testing {
namespace {

using Log = std::vector<std::string>;

// Gathers the target scene of each Fader that findAllOfType returns, folding neighbours with the
// same target into one entry. Two covers both bound for "Main" give {"Main"}, so callers compare
// where the game is heading, not how many fades were started; an empty result means no fade was
// found.
Log FadesTo(World& w) {
  Log out;
  for (Fader* f : w.findAllOfType<Fader>())
    if (out.empty() || out.back() != f->fadeScene) out.push_back(f->fadeScene);
  return out;
}

// Loads a shipped stage with its own settings store, attached before the load so that the scene's
// components can already read it when they start.
struct StageWorld : GameWorld {
  SettingsStore settings;
  explicit StageWorld(const std::string& scene) {
    w.setSettings(&settings);
    EXPECT_TRUE(w.loadSceneNow(scene)) << ::testing::PrintToString(errors());
    step();  // the first frame: the ship is in, Continue has looked round
  }
};

// One way of losing, or not losing, the last ship. A flagCleared of 0 matches none of the indices
// 1 to 9, so such a row demands that all nine flags stay set.
struct OverCase {
  const char* name;
  const char* scene;
  int lives;
  bool shipStays;
  bool over;
  int flagCleared;  // the stage whose objective flag goes; 0: none
};
void PrintTo(const OverCase& c, std::ostream* os) { *os << c.name; }

class GameOver : public ::testing::TestWithParam<OverCase> {};

// All nine flags are raised first so that a cleared one stands out: with flagCleared 3, Obj3 must
// read false and the other eight true. Lives is set after the stage's first frame, so the stage's
// own start cannot change the count under test.
TEST_P(GameOver, TheLastShipLostLeadsToTheContinueScreen) {
  const OverCase& c = GetParam();
  StageWorld s(c.scene);
  EXPECT_EQ(ContinueScript::Stage, c.scene);
  for (int i = 1; i <= 9; ++i) *Variables::ObjFlag(i) = true;
  Variables::Lives = c.lives;
  if (!c.shipStays) s.w.destroy(s.w.findWithTag("Player"));
  s.step(3);
  EXPECT_EQ(FadesTo(s.w), c.over ? Log{"Continue"} : Log{});
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(*Variables::ObjFlag(i), i != c.flagCleared) << "Obj" << i;
}

// The middle rows each change one thing from the first: the ship stays, one reserve is left, or
// lives is -1. The last of these pins the check to exactly zero lives; a test for zero or less
// would end the run there.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameOver,
    ::testing::Values(OverCase{"lastShipLost", "Stage3", 0, false, true, 3},
                      OverCase{"lastShipLostInTheNinth", "Stage9", 0, false, true, 9},
                      OverCase{"shipStillFlying", "Stage3", 0, true, false, 0},
                      OverCase{"reserveShipsLeft", "Stage3", 1, false, false, 0},
                      OverCase{"negativeLivesNeverEndIt", "Stage3", -1, false, false, 0},
                      OverCase{"continuedFirstStageClearsNoFlag", "Stage1cont", 0, false, true, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Continue, LetsGoOfHeldInputShortlyAfterTheStageStarts) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "joystick" : "d-pad");
    // Statics outlive a GameWorld, so without this the second mode would start from whatever the
    // first left behind.
    Registry::instance().restoreStatics();
    GameWorld g;
    SettingsStore st;
    st.SetInt("controlmode", mode);
    g.w.setSettings(&st);
    ASSERT_TRUE(g.w.loadSceneNow("Stage2"));
    g.step();
    PlayerShooting::firee = true;
    Entity* joy = g.w.find("Joystick");
    Joystick* stick = joy ? joy->get<Joystick>() : nullptr;
    DpadHandler* dpad = nullptr;
    // Keeps the last handler found. One must exist in both modes, though its directions are
    // pressed in d-pad mode alone.
    for (DpadHandler* d : g.w.findAllOfType<DpadHandler>(true)) dpad = d;
    ASSERT_TRUE(dpad);
    if (mode == 0) {
      ASSERT_TRUE(stick);
      const Vec2 at = ElementCentre(*joy->findInSubtree("Stick"));
      stick->pointerDown(7, at);
      // The move carries the same pointer id as the press and goes sideways, so the later check
      // for a zero x axis has a deflection to undo.
      stick->pointerMove(7, at + Vec2{6, 0});
      ASSERT_TRUE(stick->held());
    } else {
      dpad->Up = dpad->Left = true;
    }
    // With the frame already run, this makes 16 frames, and the next three make 19, about 0.32 s.
    // The release must fall between the two; without the first check, letting go at once would
    // pass as well.
    g.step(15);  // 0.27 s in
    EXPECT_TRUE(PlayerShooting::firee);
    g.step(3);
    EXPECT_FALSE(PlayerShooting::firee) << "fire released";
    if (mode == 0) {
      EXPECT_FALSE(stick->held());
      EXPECT_EQ(stick->rawAxes().x, 0);
    } else {
      EXPECT_FALSE(dpad->Up || dpad->Left || dpad->Right || dpad->Down);
    }
  }
}

// The shipped continue screen, entered as from a lost stage.
struct Screen : GameWorld {
  SettingsStore settings;
  // The statics and the two persistent entities are set up before the load, because the screen
  // starts from them and the run-end tests later look for those entities to vanish.
  explicit Screen(int continues) {
    w.setSettings(&settings);
    Variables::continues = continues;
    Variables::Lives = 0;
    Variables::Score = 900;
    ContinueScript::Stage = "BareStage";
    ContinueScript::NO_ADS = true;  // no ad object here: the screen alone
    for (const char* name : {"ControlCam", "VarHandler"}) w.create(name)->markPersistent();
    EXPECT_TRUE(w.loadSceneNow("Continue")) << ::testing::PrintToString(errors());
  }
  Entity* at(const char* path) { return FindByNameOrPath(w, path); }
  Text* text(const char* path) { return at(path)->getInChildren<Text>(true); }
  // The path must name an existing entity with a Button, as neither lookup is checked for null.
  bool usable(const char* path) {
    Entity* e = at(path);
    return e->activeInHierarchy() && e->get<Button>()->interactable;
  }
  ContinueScript& script() { return *w.find("Header")->get<ContinueScript>(); }
};

// Checks on both sides of the moment the buttons arrive: 1 + 108 frames is still too early, and
// six more are enough.
TEST(ContinueScreen, ButtonsComeAfterTheIntroThenTheOfferAndItWaits) {
  Screen s(3);
  s.step();
  EXPECT_FALSE(s.usable("ContinueCanvas/YesButton"));
  EXPECT_FALSE(s.usable("ContinueCanvas/NoButton"));
  EXPECT_EQ(s.text("ContinueCanvas/YesButton")->fadeColor().a, 0);
  EXPECT_EQ(s.text("ContinueCanvas/Offer")->fadeColor().a, 0);
  EXPECT_EQ(s.text("ContinueCanvas/Offer")->text, "Watch a short video ad to Continue ? \n Continues Left : 3");
  EXPECT_FALSE(s.at("ContinueCanvas/NoAd Notice")->activeInHierarchy()) << "hidden once its children are found";
  auto plate = [&](const char* path) { return s.at(path)->get<Image>()->fadeColor().a; };
  for (const char* b : {"ContinueCanvas/YesButton", "ContinueCanvas/NoButton"}) EXPECT_EQ(plate(b), 0) << b << ": no blank plate";
  s.step(108);  // 1.82 s
  EXPECT_FALSE(s.usable("ContinueCanvas/YesButton"));
  for (const char* b : {"ContinueCanvas/YesButton", "ContinueCanvas/NoButton"}) EXPECT_EQ(plate(b), 0) << b << ": unseen until it comes";
  s.step(6);  // 1.92 s
  EXPECT_TRUE(s.usable("ContinueCanvas/YesButton"));
  EXPECT_TRUE(s.usable("ContinueCanvas/NoButton"));
  EXPECT_TRUE(s.script().anchorChanged);
  const Vec2 anchor = s.at("ContinueCanvas/Header")->rect().anchorMin;
  EXPECT_EQ(anchor, (Vec2{0.5f, 1}));
  s.step(120);
  // The y offset counts from the anchor, which now sits on the top edge, so -17 means 17 units
  // below it.
  EXPECT_NEAR(s.at("ContinueCanvas/Header")->anchoredPosition().y, -17, 1) << "lifted to just below the top";
  EXPECT_GT(s.text("ContinueCanvas/Offer")->fadeColor().a, 0.9f);
  EXPECT_GT(s.text("ContinueCanvas/YesButton")->fadeColor().a, 0.9f);
  for (const char* b : {"ContinueCanvas/YesButton", "ContinueCanvas/NoButton"}) EXPECT_GT(plate(b), 0.9f) << b << " has come in";
  // Ten more seconds, far beyond the 3.5 s after which a screen with no continues left ends the
  // run.
  s.step(600);
  EXPECT_EQ(s.w.sceneName(), "Continue") << "with continues left it waits for a button";
  EXPECT_TRUE(FadesTo(s.w).empty());
}

TEST(ContinueScreen, WithNoContinueLeftTheRunEndsThreeAndAHalfSecondsIn) {
  Screen s(0);
  s.step();
  EXPECT_FALSE(s.at("ContinueCanvas/YesButton")->activeInHierarchy());
  EXPECT_FALSE(s.at("ContinueCanvas/NoButton")->activeInHierarchy());
  EXPECT_FALSE(s.at("ContinueCanvas/Offer")->activeInHierarchy());
  // 208 frames in all, just short of 3.5 s; the three further down bring it to 211, just past it.
  s.step(207);  // 3.47 s
  EXPECT_TRUE(FadesTo(s.w).empty());
  EXPECT_LT(s.w.find("Header")->get<Text>()->fadeColor().a, 0.5f) << "the heading fades out from 2.5 s";
  s.step(3);  // 3.52 s
  EXPECT_EQ(FadesTo(s.w), Log{"Main"});
  EXPECT_EQ(s.settings.GetInt("Highscore"), 900);
  s.step();
  EXPECT_FALSE(s.w.find("VarHandler"));
  EXPECT_FALSE(s.w.find("ControlCam"));
}

TEST(ContinueScreen, TheNoticeGrowsHidesTheButtonsAndItsButtonEndsTheRun) {
  Screen s(2);
  // Two seconds bring the buttons in, so their disappearance below is the notice's doing.
  s.step(120);
  s.script().ShowNotice();
  Entity* bg = s.at("ContinueCanvas/NoAd Notice/bg");
  EXPECT_EQ(bg->localScale().y, 0);
  s.step(13);
  EXPECT_LT(bg->localScale().y, 0.7f);
  // From 0 to 0.7 in 14 frames averages 0.05 a frame. The five frames after this one show that the
  // growth stops there instead of overshooting.
  s.step(1);
  EXPECT_NEAR(bg->localScale().y, 0.7f, 1e-4f) << "grown in 14 frames";
  s.step(5);
  EXPECT_NEAR(bg->localScale().y, 0.7f, 1e-4f);
  EXPECT_FALSE(s.at("ContinueCanvas/YesButton")->activeInHierarchy());
  EXPECT_FALSE(s.at("ContinueCanvas/NoButton")->activeInHierarchy());
  // Clicking through the UiSystem also tests how the button is wired in the scene, which a direct
  // call to the script would bypass.
  s.w.system<UiSystem>().clickButton(*s.at("ContinueCanvas/NoAd Notice/Yes")->get<Button>());
  s.step();
  EXPECT_EQ(FadesTo(s.w), Log{"Main"}) << "the notice's button ends the run as No does";
  EXPECT_EQ(s.settings.GetInt("Highscore"), 900);
}

TEST(ContinueScreen, AFreeContinueRestartsTheStageWithFreshShips) {
  Screen s(3);
  s.step(120);
  s.w.system<UiSystem>().clickButton(*s.at("ContinueCanvas/YesButton")->get<Button>());
  s.step();
  EXPECT_EQ(FadesTo(s.w), Log{"BareStage"});
  EXPECT_EQ(Variables::continues, 2);
  // Still the full 4, since the fade has just begun and the stage has not yet loaded to take its
  // first ship.
  EXPECT_EQ(Variables::Lives, 4);
  Screen first(3);
  // Must follow the constructor, which sets Stage to "BareStage" and the continues back to 3.
  ContinueScript::Stage = "Stage1";
  first.step(120);
  first.w.system<UiSystem>().clickButton(*first.at("ContinueCanvas/YesButton")->get<Button>());
  first.step();
  EXPECT_EQ(FadesTo(first.w), Log{"Stage1cont"}) << "the first stage continues in its own scene";
}

}  // namespace
}  // namespace nh::game::testing
