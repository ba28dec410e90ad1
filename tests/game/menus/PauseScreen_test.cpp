// The pause screen of the shipped stage: opening at time scale 0, Resume exactly once per
// pause, the back key's cases, the exit dialogue and leaving the run, the header, the
// switches across pauses, and a focus loss.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/drag_pad.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/game_test_support.h"
#include "game/menus/PauseScript.h"
#include "game/player/DpadHandler.h"
#include "game/player/PlayerShooting.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::GameWorld;

// A running Stage1 with its own settings store and full volume. The volume is put back to 1 at the
// end because tests here change it and it is not tied to one world.
struct PauseWorld : GameWorld {
  SettingsStore store;
  PauseWorld() {
    w.setSettings(&store);
    SetMasterVolume(w, 1);
    EXPECT_TRUE(w.loadSceneNow("Stage1")) << ::testing::PrintToString(errors());
    // Twenty steps are 0.33 s, just over the 0.3 s wait. With fewer, the stage could still let go
    // of input that a test has set.
    step(20);  // the controls' first resume has run, and the stage's let-go of held input (0.3 s)
  }
  ~PauseWorld() {
    SetMasterVolume(w, 1);
  }
  Entity* at(const std::string& path) { return w.find("ControlCam")->findPath(path); }
  PauseScript* pause() { return at("PauseButton")->get<PauseScript>(); }
  // A whole tap of the key in one frame, already acted on when this returns.
  void back() {
    w.system<InputSystem>().keyDown("Escape");
    w.system<InputSystem>().keyUp("Escape");
    step();
  }
  // Includes one step, so a check right after it sees the world one frame past the press.
  void click(const std::string& path) {
    w.system<UiSystem>().clickButton(*at(path)->get<Button>());
    step();
  }
  // Frames until the game runs again, at most n.
  int untilRunning(int n = 100) {
    // Steps before it looks, so a game that is already running gives 1, and -1 means that it
    // stayed frozen throughout. A result above 1 proves at least one more frozen frame.
    for (int f = 1; f <= n; ++f) {
      step();
      if (w.timeScale() == 1) return f;
    }
    return -1;
  }
};

TEST(PauseScreen, OpensFrozenWithTheMusicPausedAndSlidesIn) {
  PauseWorld g;
  ASSERT_FALSE(g.at("PauseScreen")->activeSelf());
  ASSERT_TRUE(PauseScript::keysOn);
  g.click("PauseButton");
  EXPECT_EQ(g.w.timeScale(), 0);
  EXPECT_TRUE(g.pause()->PauseOn);
  EXPECT_TRUE(g.at("PauseScreen")->activeSelf());
  EXPECT_TRUE(g.w.find("BGM")->get<AudioSource>()->isPaused());
  EXPECT_FALSE(PauseScript::keysOn);
  EXPECT_FALSE(g.at("PauseButton")->get<Button>()->enabled()) << "the pause button hides";
  // The slide has to advance while the time scale is 0, or the screen would stay outside.
  g.step(30);
  EXPECT_GE(g.at("PauseScreen/PauseFrame")->anchoredPosition().x, 30);
  EXPECT_GE(g.at("PauseScreen/ResumeButton")->anchoredPosition().x, 69);
  EXPECT_EQ(g.at("PauseScreen/PauseHeader")->get<Text>()->text, "Stage - 1");
}

TEST(PauseScreen, ResumeRunsExactlyOncePerPause) {
  PauseWorld g;
  // The second pass shows that whatever keeps Resume to one run is ready again for the next pause.
  for (int pause = 0; pause < 2; ++pause) {
    SCOPED_TRACE(pause);
    g.pause()->OnPause();
    g.step(20);
    // Fire is held on purpose, so that the check below can see Resume let go of it.
    PlayerShooting::firee = true;
    g.click("PauseScreen/ResumeButton");
    EXPECT_EQ(g.w.timeScale(), 0) << "frozen until the frame has slid out";
    const int frames = g.untilRunning();
    ASSERT_GT(frames, 1);
    // The game may run again once the frame is past -35 on its way out to the left.
    EXPECT_LT(g.at("PauseScreen/PauseFrame")->anchoredPosition().x, -35);
    EXPECT_FALSE(PlayerShooting::firee);
    EXPECT_TRUE(PauseScript::keysOn);
    EXPECT_FALSE(g.at("PauseScreen")->activeSelf());
    EXPECT_FALSE(g.w.find("BGM")->get<AudioSource>()->isPaused());
    // A second Resume would switch the controls on again and let go of fire.
    PauseScript::DisbableKeys(g.w);
    PlayerShooting::firee = true;
    // Keys off and fire on are the opposite of what Resume leaves behind. If both still hold after
    // half a second, it did not run again.
    g.step(30);
    EXPECT_FALSE(PauseScript::keysOn);
    EXPECT_TRUE(PlayerShooting::firee);
    // Gives the controls back, so that the next pass starts from a stage in normal play.
    PauseScript::EnableKeys(g.w);
  }
}

// The first four flags set up the moment of the key press, the last two are what must hold after
// it. A false keysOn locks the keys, while true leaves them as the other steps made them.
struct BackCase {
  const char* name;
  bool paused, dialogue, closing, keysOn;
  bool pausedAfter, dialogueAfter;
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }
class PauseBackKey : public ::testing::TestWithParam<BackCase> {};

TEST_P(PauseBackKey, Cases) {
  const BackCase& c = GetParam();
  PauseWorld g;
  // A closing slide needs an open pause screen first, so both cases begin with a pause.
  if (c.paused || c.closing) {
    g.pause()->OnPause();
    g.step(20);
  }
  if (c.dialogue) {
    g.pause()->ExitButton();
    g.step(10);
  }
  if (c.closing) {
    // One step into the slide: PauseOn is already false but the time scale is still 0. A back key
    // that looked at PauseOn alone would open the pause again here.
    g.pause()->OnResume();
    g.step();
  }
  if (!c.keysOn) PauseScript::DisbableKeys(g.w);
  g.back();
  EXPECT_EQ(g.pause()->PauseOn, c.pausedAfter);
  EXPECT_EQ(g.pause()->openexit, c.dialogueAfter);
  if (c.closing) {
    EXPECT_EQ(g.w.timeScale(), 0) << "the back key never resumes";
    // The key must not break off the slide either, which still has to end in a running game.
    EXPECT_GT(g.untilRunning(), 0);
  }
}

// DialogueOpenClosesIt pauses, opens the dialogue, waits 10 steps and presses back: the dialogue
// goes and the pause stays, so one press undoes one layer. In the two locked cases the press
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PauseBackKey,
    ::testing::Values(BackCase{"RunningOpens", false, false, false, true, true, false},
                      BackCase{"LockedBetweenStagesDoesNothing", false, false, false, false, false, false},
                      BackCase{"PausedNeverResumes", true, false, false, false, true, false},
                      BackCase{"DialogueOpenClosesIt", true, true, false, false, true, false},
                      BackCase{"DuringTheClosingSlideDoesNothing", false, false, true, false, false, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(PauseScreen, Header) {
  struct Case { const char* scene; bool set; const char* text; };
  // What follows "Stage" in the scene name goes behind the dash, so Stage1cont gives "Stage -
  // 1cont" and a bare Stage gives an empty end. Main does not match: the result is false and the
  // text stays empty.
  for (Case c : {Case{"Stage4", true, "Stage - 4"}, Case{"Stage1cont", true, "Stage - 1cont"},
                 Case{"Stage", true, "Stage - "}, Case{"Main", false, ""}}) {
    std::string out;
    EXPECT_EQ(PauseScript::HeaderFor(c.scene, out), c.set) << c.scene;
    EXPECT_EQ(out, c.text) << c.scene;
  }
}

TEST(PauseScreen, ExitDialogueLocksTheScreenAndNoGivesItBack) {
  PauseWorld g;
  g.pause()->OnPause();
  g.step(20);
  g.click("PauseScreen/ExitBtn");
  EXPECT_TRUE(g.pause()->openexit);
  EXPECT_TRUE(g.at("PauseScreen/ExitDialogue")->activeSelf());
  // All the buttons under the dialogue are locked by the frame after the press.
  for (const char* b : {"ExitBtn", "SoundButton", "ControlSwitch", "SwitchButton", "ResumeButton"})
    EXPECT_FALSE(g.at(std::string("PauseScreen/") + b)->get<Button>()->interactable) << b;
  g.step(20);
  const float open = g.at("PauseScreen/ExitDialogue/ExitBG")->localScale().y;
  // The growth must end inside this band. The upper bound catches a dialogue that keeps growing.
  EXPECT_GE(open, 0.85f);
  EXPECT_LT(open, 0.92f);
  g.click("PauseScreen/ExitDialogue/ExitNo");
  EXPECT_FALSE(g.pause()->openexit);
  // openexit falls at once, but the buttons wait until the dialogue has shrunk away, so a tap
  // cannot reach Resume through it.
  EXPECT_FALSE(g.at("PauseScreen/ResumeButton")->get<Button>()->interactable) << "not while the dialogue closes over it";
  g.step(20);
  EXPECT_FALSE(g.at("PauseScreen/ExitDialogue")->activeSelf());
  for (const char* b : {"ExitBtn", "SoundButton", "ControlSwitch", "SwitchButton", "ResumeButton"})
    EXPECT_TRUE(g.at(std::string("PauseScreen/") + b)->get<Button>()->interactable) << b;
  EXPECT_EQ(g.w.timeScale(), 0) << "still paused";
}

TEST(PauseScreen, ExitYesRecordsTheScoreAndLeavesForTheMenu) {
  PauseWorld g;
  Variables::Score = 1234;
  g.pause()->OnPause();
  g.step(20);
  g.pause()->ExitButton();
  g.step(20);  // shown
  g.click("PauseScreen/ExitDialogue/ExitYes");
  // The store was created for this test, so the score in it comes from this run.
  EXPECT_EQ(g.store.GetInt("Highscore"), 1234);
  EXPECT_EQ(g.w.timeScale(), 1);
  g.step();
  // The run's entities are gone two frames after the press: one step inside click and the one
  // above. Had they been kept, they would follow the player into the menu.
  for (const char* n : {"ControlCam", "VarHandler", "ClickSFX"}) EXPECT_EQ(g.w.find(n), nullptr) << n;
  g.step(120);
  EXPECT_EQ(g.w.sceneName(), "Main");
}

// The yes button's click comes from the click entity that the same press removes: it
// still sounds for the whole click.
TEST(PauseScreen, ExitYesClickPlaysToItsEnd) {
  PauseWorld g;
  // The recording mixer logs its calls and keeps track of which voices are playing, so the sound
  // can be checked without being heard.
  RecordingMixer* mixer = g.w.system<AudioSystem>().recording();
  ASSERT_NE(mixer, nullptr);
  g.pause()->OnPause();
  g.step(20);
  g.pause()->ExitButton();
  g.step(20);
  // Drops the earlier calls, so a click found below comes from the yes button and not from opening
  // the dialogue.
  mixer->clearCalls();
  g.click("PauseScreen/ExitDialogue/ExitYes");
  ASSERT_EQ(g.w.find("ClickSFX"), nullptr) << "the click entity went in the frame of the press";
  // Picks out the voice the click plays on, or leaves -1 if there was none. The checks below
  // follow that one voice and no other sound.
  int click = -1;
  for (const auto& c : mixer->calls())
    if (c.op == "play" && c.sound == "sfx_click") click = c.voice;
  ASSERT_GE(click, 0) << "the yes button clicked";
  // Tells the two endings apart: a sound cut off leaves a stop call for its voice, one that runs
  // out does not.
  auto stopped = [&] {
    return std::any_of(mixer->calls().begin(), mixer->calls().end(),
                       [&](const RecordingMixer::Call& c) { return c.op == "stop" && c.voice == click; });
  };
  EXPECT_TRUE(mixer->isPlaying(click));
  EXPECT_FALSE(stopped()) << "cut off with its entity";
  // With the step inside click these make three steps, 0.05 s. The two after them make five, 0.083
  // s, which is past the end of the 0.06 s sound.
  g.step(2);
  EXPECT_TRUE(mixer->isPlaying(click)) << "0.05 s into a 0.06 s click";
  g.step(2);
  EXPECT_FALSE(mixer->isPlaying(click)) << "over by itself";
  EXPECT_FALSE(stopped());
}

// The movement-control switch goes stick, D-pad, drag and back to the stick, one step
// a tap; each newly chosen control is the one that acts after resume, and the others
// stay off.
TEST(PauseScreen, SwitchingTheMovementControlAcrossPauses) {
  PauseWorld g;
  ASSERT_TRUE(g.pause()->joymode);
  struct Step {
    int mode;
    const char* active;
    const char* picture;
    const char* caption;
  };
  // The stored mode goes 1, 2 and back to 0, so the three passes visit each control and close the
  // circle.
  for (const Step& s : {Step{1, "Dpad", "icon_dpad", "D-PAD"}, Step{2, "Drag", "icon_drag", "DRAG"},
                        Step{0, "Joystick", "icon_joystick", "STICK"}}) {
    SCOPED_TRACE(s.active);
    g.pause()->OnPause();
    g.step();
    g.click("PauseScreen/ControlSwitch");
    EXPECT_EQ(g.store.GetInt("controlmode"), s.mode);
    for (const char* c : {"Joystick", "Dpad", "Drag"}) EXPECT_EQ(g.at(c)->activeSelf(), std::string(c) == s.active) << c;
    EXPECT_EQ(g.at("PauseScreen/ControlSwitch")->get<Image>()->sprite.name, s.picture);
    EXPECT_EQ(g.at("PauseScreen/ControlSwitch/Caption")->get<Text>()->text, s.caption);
    EXPECT_EQ(g.pause()->joymode, s.mode == 0);
    if (s.mode == 2) {
      EXPECT_FALSE(g.at("Drag")->get<DragPad>()->publishing()) << "not while paused";
    }
    g.pause()->OnResume();
    ASSERT_GT(g.untilRunning(), 0);
    // Each control shows in its own way that it acts: the stick by an active child, the D-pad by a
    // cleared static flag, the drag pad by publishing.
    switch (s.mode) {
      case 0: EXPECT_TRUE(g.at("Joystick/Stick")->activeSelf()) << "its stick is switched on at resume"; break;
      case 1: EXPECT_FALSE(DpadHandler::disabled) << "the D-pad acts"; break;
      case 2: EXPECT_TRUE(g.at("Drag")->get<DragPad>()->publishing()) << "the drag control acts"; break;
    }
  }
}

TEST(PauseScreen, SideSwitchMovesBothMovementControlsAndIsStored) {
  PauseWorld g;
  // An anchored position counts from the anchors, so equal positions with different anchors are
  // different places. Both have to match the reference.
  auto placed = [&](const char* control, const char* ref) {
    return g.at(control)->anchoredPosition() == g.at(ref)->anchoredPosition() &&
           g.at(control)->rect().anchorMin == g.at(ref)->rect().anchorMin;
  };
  g.pause()->OnPause();
  g.click("PauseScreen/SwitchButton");
  EXPECT_EQ(g.store.GetInt("controlside"), 1);
  EXPECT_TRUE(placed("FireButton", "FireLeftSide"));
  EXPECT_TRUE(placed("SpecialButton", "BombLeftSide"));
  EXPECT_TRUE(placed("Joystick", "JoyRightSide"));
  EXPECT_TRUE(placed("Dpad", "DpadRightSide"));
  EXPECT_EQ(g.at("PauseScreen/SwitchButton")->get<Image>()->sprite.name, "icon_side_right");
  // The controls now lie on the other side while the store says 0. A switch that went by a field
  // of its own would turn back to 0, one that reads the store gives 1 again.
  g.store.SetInt("controlside", 0);  // the store decides, not a field
  g.click("PauseScreen/SwitchButton");
  EXPECT_EQ(g.store.GetInt("controlside"), 1);
}

TEST(PauseScreen, SoundSwitch) {
  struct Case { float volume; float after; const char* shown; };
  // From 0.5 the switch does nothing here, unlike the one on the main menu: volume and picture
  // both stay. The null name stands for the picture seen before the press.
  for (Case c : {Case{1, 0, "icon_sound_off"}, Case{0, 1, "icon_sound_on"}, Case{0.5f, 0.5f, nullptr}}) {
    SCOPED_TRACE(c.volume);
    PauseWorld g;
    // Set before the pause, because the picture is brought up to date as the screen opens.
    SetMasterVolume(g.w, c.volume);
    g.pause()->OnPause();
    const std::string before = g.at("PauseScreen/SoundButton")->get<Image>()->sprite.name;
    EXPECT_EQ(before, c.volume == 1 ? "icon_sound_on" : "icon_sound_off") << "shown as the pause opens";
    g.click("PauseScreen/SoundButton");
    EXPECT_EQ(MasterVolume(), c.after);
    EXPECT_EQ(g.at("PauseScreen/SoundButton")->get<Image>()->sprite.name, c.shown ? c.shown : before);
  }
}

TEST(PauseScreen, LosingFocusMidStagePauses) {
  PauseWorld g;
  // The pause takes hold inside the call, so it is checked with no step in between.
  g.w.notifyAppPause(true);
  EXPECT_TRUE(g.pause()->PauseOn);
  EXPECT_EQ(g.w.timeScale(), 0);
  g.w.notifyAppPause(false);
  g.step(5);
  EXPECT_TRUE(g.pause()->PauseOn) << "coming back keeps the pause screen up";
  // A second loss while already paused must not turn the pause off again.
  g.w.notifyAppPause(true);
  EXPECT_TRUE(g.pause()->PauseOn);
}

TEST(PauseScreen, FocusLossBetweenStagesLeavesTheControlsLocked) {
  PauseWorld g;
  // Keys switched off stand for the time between stages. The same notice that pauses a running
  // stage must then neither open the screen nor stop time.
  PauseScript::DisbableKeys(g.w);
  g.w.notifyAppPause(true);
  EXPECT_FALSE(g.pause()->PauseOn);
  EXPECT_EQ(g.w.timeScale(), 1);
}

}  // namespace
}  // namespace nh::game
