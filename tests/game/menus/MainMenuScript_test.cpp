// The shipped main menu: the entrance, the title, the background, the duplicates of the
// persistent entities, the back key and the exit dialogue, Play and the sound switch.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/renderers.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/flow/Fader.h"
#include "game/game_test_support.h"
#include "game/menus/MainMenuScript.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::GameWorld;

// Loads a shipped scene with its own settings store, so a value saved by one test is not there for
// the next. Master volume is set to 1 before the load and again on the way out, because
// MasterVolume() takes no world and a value left by one test would be read by the next.
struct MenuWorld : GameWorld {
  SettingsStore store;
  explicit MenuWorld(const char* scene = "Main") {
    w.setSettings(&store);
    SetMasterVolume(w, 1);
    // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot stand in
    // a constructor. A failed load is reported with the world's errors and the test body still
    // runs.
    EXPECT_TRUE(w.loadSceneNow(scene)) << ::testing::PrintToString(errors());
  }
  ~MenuWorld() {
    SetMasterVolume(w, 1);
  }
  Entity* at(const std::string& path) { return w.find("MenuCanvas")->findPath(path); }
  MainMenuScript* menu() { return at("Menu")->get<MainMenuScript>(); }
  float alpha(const std::string& path) { return at(path)->get<Graphic>()->fadeColor().a; }
  // Press and release both go in before the step, so that one frame sees a whole tap. Its effect
  // can be checked as soon as this returns.
  void back() {
    w.system<InputSystem>().keyDown("Escape");
    w.system<InputSystem>().keyUp("Escape");
    step();
  }
  // Folds the five flags two ways: with four buttons on and one off, all is false and any is true,
  // and the expectation fails. When they agree, either value is the answer.
  bool buttonsOn() {
    bool all = true, any = false;
    for (const char* b : {"Play", "HowBtn", "HiBtn", "SoundBtn", "ExitBtn"}) {
      bool on = at(b)->get<Button>()->interactable;
      all = all && on;
      any = any || on;
    }
    EXPECT_EQ(all, any) << "the five buttons go together";
    return all;
  }
};

struct SlideCase {
  const char* button;
  double limit;
  bool leftwards;
};

class MenuEntrance : public ::testing::TestWithParam<SlideCase> {};

// Each button stops on the first step past its threshold, 0.3 world units apart.
TEST_P(MenuEntrance, ButtonsStopJustPastTheirThresholds) {
  const SlideCase& c = GetParam();
  MenuWorld g;
  const double start = g.at(c.button)->anchoredPosition().x;
  EXPECT_TRUE(c.leftwards ? start > c.limit : start < c.limit) << "it starts off its place";
  // Sixty steps of 1/60 s are one second, which must be enough for the slide to end.
  g.step(60);
  const double x = g.at(c.button)->anchoredPosition().x;
  if (c.leftwards) {
    EXPECT_LE(x, c.limit);
    // The button may overshoot by at most one step of 3 canvas units. SoundBtn, with its limit at
    // -36.2, must stop between -39.2 and -36.2, with 0.001 allowed for rounding.
    EXPECT_GT(x, c.limit - 3.0 - 1e-3);
  } else {
    EXPECT_GE(x, c.limit);
    EXPECT_LT(x, c.limit + 3.0 + 1e-3);
  }
  g.step(10);
  EXPECT_DOUBLE_EQ(g.at(c.button)->anchoredPosition().x, x) << "and stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuEntrance,
                         ::testing::Values(SlideCase{"SoundBtn", -36.2, true}, SlideCase{"ExitBtn", -18.2, true},
                                           SlideCase{"HiBtn", 21.2, false}, SlideCase{"HowBtn", 3.2, false}),
                         [](const auto& i) { return std::string(i.param.button); });

TEST(MainMenu, TitleFadesInOnceTheHowToButtonHasArrived) {
  MenuWorld g;
  g.step();
  EXPECT_EQ(g.alpha("Logo"), 0);
  // The frame of arrival is the first one that leaves the button where it was. Counting starts at
  // 2 because one step has already run, and -1 remains if the button still moves at the last frame
  // tried.
  int arrived = -1;
  for (int f = 2; f < 60 && arrived < 0; ++f) {
    const float before = g.at("HowBtn")->anchoredPosition().x;
    g.step();
    if (g.at("HowBtn")->anchoredPosition().x == before) arrived = f;
    else EXPECT_EQ(g.alpha("Logo"), 0) << "no title while the button still moves, frame " << f;
  }
  // More than 2 means the button did move during frame 2, so the check for a hidden title inside
  // the loop ran at least once. It also stops the test if no arrival was seen.
  ASSERT_GT(arrived, 2);
  // The cleared flag is the sign that the title's fade has been started. The alpha itself is
  // checked a second later.
  EXPECT_FALSE(g.menu()->doOnceinUpdate);
  g.step(60);
  EXPECT_FLOAT_EQ(g.alpha("Logo"), 1);
}

TEST(MainMenu, TitleFadesOnTheFirstFrameWhenTheHowToButtonIsAlreadyInPlace) {
  MenuWorld g;
  // 3.5 is past the button's 3.2 threshold, so it counts as arrived before the first step.
  g.at("HowBtn")->setAnchoredPosition({3.5f, g.at("HowBtn")->anchoredPosition().y});
  g.step();
  EXPECT_FALSE(g.menu()->doOnceinUpdate);
}

TEST(MainMenu, BackgroundSlotZeroIsNeverChosen) {
  // Indexed directly by bgnumber, so slots 1 to 8 are used and slot 0 is spare.
  bool seen[9] = {};
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    MenuWorld g;
    // Seeded after the load and before the first step, so that a pick made in that step follows
    // from the seed. Fixed seeds give the same result on every run.
    g.w.seed(seed);
    // Slot 0 now holds the same material as slot 1, so choosing it would still show a valid
    // picture with a matching name. The range check on bgnumber is what catches it.
    g.menu()->Bgs[0] = g.menu()->Bgs[1];  // whatever the data put there
    g.step();
    const int n = g.menu()->bgnumber;
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 8);
    seen[n] = true;
    EXPECT_EQ(g.w.find("Quad")->get<MeshRenderer>()->material.name, g.menu()->Bgs[n].name);
  }
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(seen[i]) << "background " << i << " turns up";
}

TEST(MainMenu, TagDuplicatesGoOnePerFrame) {
  MenuWorld g;
  // With the scene's own entity this makes three tagged bg, and the next line makes two tagged
  // click. Each tag is thinned on its own: the first step leaves 2 and 1, the second 1 and 1, and
  // later steps must leave the last of each alone.
  for (int i = 0; i < 2; ++i) g.w.create("ExtraBg")->setTag("bg");
  g.w.create("ExtraClick")->setTag("click");
  ASSERT_EQ(g.w.findAllWithTag("bg").size(), 3u);
  ASSERT_EQ(g.w.findAllWithTag("click").size(), 2u);
  g.step();
  EXPECT_EQ(g.w.findAllWithTag("bg").size(), 2u);
  EXPECT_EQ(g.w.findAllWithTag("click").size(), 1u);
  g.step();
  EXPECT_EQ(g.w.findAllWithTag("bg").size(), 1u);
  g.step(3);
  EXPECT_EQ(g.w.findAllWithTag("bg").size(), 1u) << "the last one stays";
  EXPECT_EQ(g.w.findAllWithTag("click").size(), 1u);
}

TEST(MainMenu, BackKeyOpensAndClosesTheExitDialogue) {
  MenuWorld g;
  g.step(2);
  g.back();  // during the entrance slide
  EXPECT_TRUE(g.menu()->exit);
  EXPECT_TRUE(g.at("ExitDialogue")->activeSelf());
  EXPECT_FALSE(g.buttonsOn());
  EXPECT_LT(g.at("HowBtn")->anchoredPosition().x, 3.2f) << "the slide goes on underneath";
  g.step(15);
  // The dialogue opens by growing in y, so a scale of 0.6 after a quarter of a second shows it
  // well open.
  EXPECT_GE(g.at("ExitDialogue/ExitBG")->localScale().y, 0.6f);
  g.back();
  EXPECT_FALSE(g.menu()->exit) << "a second press closes it";
  EXPECT_FALSE(g.buttonsOn()) << "not while the closing dialogue still covers them";
  g.step(20);
  EXPECT_FALSE(g.at("ExitDialogue")->activeSelf()) << "shrunk away";
  EXPECT_TRUE(g.buttonsOn());
}

// Where the front end cannot end the program (a page), the menu offers no way to: EXIT is
// never shown and the back key, early or late, asks nothing; the rest of the menu works.
TEST(MainMenu, WhereTheProgramCannotEndThereIsNoExitAndTheBackKeyAsksNothing) {
  MenuWorld g;
  // Set before the first step, so the menu's first frame already knows that it cannot quit.
  g.w.setCanQuit(false);
  g.step(1);
  EXPECT_FALSE(g.at("ExitBtn")->activeInHierarchy()) << "from the first frame";
  g.back();  // during the entrance
  EXPECT_FALSE(g.menu()->exit);
  EXPECT_FALSE(g.at("ExitDialogue")->activeSelf());
  g.step(60);
  g.back();
  g.back();
  EXPECT_FALSE(g.menu()->exit) << "nor once the menu is in";
  EXPECT_FALSE(g.at("ExitDialogue")->activeSelf());
  EXPECT_FALSE(g.at("ExitBtn")->activeInHierarchy());
  EXPECT_TRUE(g.at("Play")->get<Button>()->interactable) << "PLAY still answers";
  EXPECT_FALSE(g.w.quitRequested());
}

TEST(MainMenu, BackKeyWhileTheNoticeIsShown) {
  MenuWorld g;
  // Raised before the first step in place of the scene data, which leaves it off. Forty steps are
  // 0.67 s, time enough for the notice to be up.
  g.menu()->showNotice = true;
  g.step(40);
  ASSERT_TRUE(g.at("Notice")->activeSelf());
  EXPECT_FALSE(g.buttonsOn());
  g.back();
  EXPECT_TRUE(g.menu()->exit);
  // Closes the exit dialogue and leaves the notice alone. Both hold the buttons, so they come back
  // after the notice goes too, not when the first of the two closes.
  g.back();
  EXPECT_FALSE(g.menu()->exit);
  g.step(20);
  EXPECT_FALSE(g.buttonsOn()) << "the notice is still up and still holds them";
  EXPECT_TRUE(g.menu()->showNotice);
  g.menu()->NoticeYes();
  g.step(30);
  EXPECT_FALSE(g.at("Notice")->activeSelf());
  EXPECT_TRUE(g.buttonsOn()) << "free once the notice has gone";
}

TEST(MainMenu, NoticeStaysHiddenUnlessTheDataAsks) {
  MenuWorld g;
  g.step(40);
  EXPECT_FALSE(g.at("Notice")->activeSelf());
  EXPECT_TRUE(g.buttonsOn());
}

TEST(MainMenu, PlayResetsTheRunAndRemovesTheBackground) {
  MenuWorld g;
  g.step(30);
  // Each value differs from what a new run starts with, so the checks below fail if Play leaves
  // one of them as it was.
  Variables::Score = 900;
  Variables::Lives = 0;
  Variables::continues = 1;
  Variables::Obj3 = true;
  g.w.system<UiSystem>().clickButton(*g.at("Play")->get<Button>());
  g.step();
  EXPECT_EQ(Variables::Score, 0);
  EXPECT_EQ(Variables::Lives, 3);
  EXPECT_EQ(Variables::continues, 3);
  EXPECT_FALSE(Variables::Obj3);
  g.step();
  EXPECT_EQ(g.w.find("BG-Cam"), nullptr) << "gone while the fade covers";
  // Two seconds cover the rest of the fade and the change of scene.
  g.step(120);
  EXPECT_EQ(g.w.sceneName(), "PreStage1");
}

TEST(MainMenu, ExitYesQuits) {
  MenuWorld g;
  g.step(30);
  g.menu()->ExitButton();
  // Sent with no step after ExitButton, so the dialogue is not up yet and this click must be
  // dropped. The same click 20 frames later counts.
  g.w.system<UiSystem>().clickButton(*g.at("ExitDialogue/ExitYes")->get<Button>());
  g.step();
  EXPECT_FALSE(g.w.quitRequested()) << "not before the dialogue is shown";
  g.step(20);
  g.w.system<UiSystem>().clickButton(*g.at("ExitDialogue/ExitYes")->get<Button>());
  g.step();
  EXPECT_TRUE(g.w.quitRequested());
}

TEST(MainMenu, SoundSwitchShowsTheVolumeAndSetsItToOneFromAnyOther) {
  // Volume 1 alone counts as on. At 0.5 the switch shows the off picture and a press goes to 1,
  // the same as from 0.
  struct Case { float volume; const char* shown; float after; };
  for (Case c : {Case{1, "icon_sound_on", 0}, Case{0, "icon_sound_off", 1}, Case{0.5f, "icon_sound_off", 1}}) {
    SCOPED_TRACE(c.volume);
    MenuWorld g;
    // Set after the constructor, which puts the volume at 1, and before the first step, from which
    // the picture is checked.
    SetMasterVolume(g.w, c.volume);
    g.step();
    EXPECT_EQ(g.at("SoundBtn")->get<Image>()->sprite.name, c.shown);
    g.menu()->SoundButton();
    EXPECT_EQ(MasterVolume(), c.after);
  }
}

TEST(MainMenu, BackgroundCameraOutlivesTheScoreScreen) {
  MenuWorld g;
  g.step(30);
  g.menu()->HighscoreBtn();
  g.step(120);
  ASSERT_EQ(g.w.sceneName(), "Highscores");
  ASSERT_NE(g.w.find("BG-Cam"), nullptr);
  ASSERT_NE(g.w.find("Quad"), nullptr);
  // The scene brings its own background and click entities beside the ones kept from before. Three
  // steps leave room for the load and for one removal per tag.
  g.w.loadScene("Main0");
  g.step(3);
  EXPECT_EQ(g.w.findAllWithTag("bg").size(), 1u) << "the copy the menu brought is removed";
  EXPECT_EQ(g.w.findAllWithTag("click").size(), 1u);
}

}  // namespace
}  // namespace nh::game
