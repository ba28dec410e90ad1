// What the shipped menu screens show: the background through every visit of the score
// and how-to screens, dialogue labels fading with their buttons, the how-to page clear
// of its Back button and right about the special weapon, and the version label.
#include <gtest/gtest.h>

#include <regex>

#include "engine/render/renderers.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/game_test_support.h"
#include "game/menus/MainMenuScript.h"
#include "game/player/PlayerShooting.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::GameWorld;

// Runs on the shipped assets alone, without the test fixtures, so the texts, places and pictures
// checked are those of the game itself.
struct ScreensWorld : GameWorld {
  SettingsStore store;
  explicit ScreensWorld(const char* scene) : GameWorld({NH_DEFAULT_ASSETS}) {
    w.setSettings(&store);
    EXPECT_TRUE(w.loadSceneNow(scene)) << ::testing::PrintToString(errors());
  }
  // The assertion leaves this helper and not the test that called it. A missing entity is reported
  // once and the test goes on without the click.
  void click(Entity* e) {
    ASSERT_NE(e, nullptr);
    w.system<UiSystem>().clickButton(*e->get<Button>());
  }
  // Takes no step, unlike the key helpers of the other menu tests. The label loops below step for
  // themselves and want to compare the frame before the key acts.
  void key(const char* k) {
    w.system<InputSystem>().keyDown(k);
    w.system<InputSystem>().keyUp(k);
  }
  // Gives up after 300 steps, which is five seconds. If the scene already has that name it returns
  // true without a step, so ask for a scene other than the current one.
  bool stepUntil(const std::string& scene, int most = 300) {
    for (int i = 0; i < most && w.sceneName() != scene; ++i) step();
    return w.sceneName() == scene;
  }
  // Counts entities by name, since a plain find returns one and would hide a duplicate. Those
  // already marked for destruction are left out.
  size_t named(const std::string& n) {
    size_t count = 0;
    w.forEach([&](Entity& e) { count += e.name() == n && !e.isDestroyPending() ? 1 : 0; });
    return count;
  }
  Entity* menu(const std::string& path) { return w.find("MenuCanvas")->findPath(path); }
  Entity* screen(const std::string& path) { return w.find("ScreenCanvas")->findPath(path); }
};

// The entity must carry a Graphic. The result is its fade alpha, which both texts and button
// pictures have.
float Alpha(Entity* e) { return e->get<Graphic>()->fadeColor().a; }

// ---- the menu background ----

TEST(MenuBackground, StaysThroughEveryVisitOfTheScoreAndHowToScreens) {
  ScreensWorld g("Main");
  g.step(30);
  std::vector<size_t> onScreens, onMenus;
  // The order has the same screen twice running and a change from one to the other. A background
  // copied on each visit would show as a growing count, and one lost on the way as 0.
  for (const char* screen : {"HowToPlay", "HowToPlay", "Highscores", "Highscores", "HowToPlay"}) {
    SCOPED_TRACE(screen);
    g.click(g.menu(std::string(screen) == "HowToPlay" ? "HowBtn" : "HiBtn"));
    ASSERT_TRUE(g.stepUntil(screen));
    g.step(5);
    onScreens.push_back(g.named("BG-Cam"));
    Entity* quad = g.w.find("Quad");
    EXPECT_TRUE(quad && quad->activeInHierarchy()) << "the background is drawn";
    g.click(g.screen("Back"));
    // The way back leads to Main0, not to the Main that the test started from.
    ASSERT_TRUE(g.stepUntil("Main0"));
    g.step(30);
    onMenus.push_back(g.named("BG-Cam"));
  }
  // Five visits with one background each. Comparing whole lists at the end makes a failure show
  // the counts of every visit.
  EXPECT_EQ(onScreens, std::vector<size_t>(5, 1));
  EXPECT_EQ(onMenus, std::vector<size_t>(5, 1));
}

TEST(MenuBackground, TheShownPictureIsTheOneChosenOnTheMenu) {
  ScreensWorld g("Main");
  g.step(30);
  g.click(g.menu("HowBtn"));
  ASSERT_TRUE(g.stepUntil("HowToPlay"));
  g.click(g.screen("Back"));
  ASSERT_TRUE(g.stepUntil("Main0"));
  g.step(5);
  // Fetched after the return because the menu was loaded anew. Its choice has to agree with the
  // background that was kept from the first menu.
  MainMenuScript* m = g.menu("Menu")->get<MainMenuScript>();
  Entity* quad = g.w.find("Quad");
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->get<MeshRenderer>()->material.name, m->Bgs[m->bgnumber].name) << "the kept copy shows the choice";
  // The new menu must hold the kept entity and not the copy that came with its own scene.
  EXPECT_EQ(m->bg.get(), quad);
}

// ---- labels fade with their buttons ----

// Over the whole opening and closing, each label's alpha is its button's.
TEST(MenuDialogues, LabelsFadeWithTheirButtons) {
  ScreensWorld g("Main");
  MainMenuScript* m = g.menu("Menu")->get<MainMenuScript>();
  m->showNotice = true;
  g.step(30);  // the notice comes up after 0.5 s
  // Looks both entities up on each call and compares their alphas within float rounding. The frame
  // number is for the failure message.
  auto same = [&](const char* button, int frame) {
    Entity* b = g.menu(button);
    Entity* label = b->findPath("Label");
    EXPECT_FLOAT_EQ(Alpha(label), Alpha(b)) << button << " frame " << frame;
  };
  // The comparison runs before the step in each pass, so frame 0 is the state before anything more
  // has happened.
  for (int f = 0; f < 60; ++f, g.step()) same("Notice/NoticeYES", f);
  m->NoticeYes();
  for (int f = 0; f < 30; ++f, g.step()) same("Notice/NoticeYES", f);
  g.key("Escape");
  for (int f = 0; f < 60; ++f, g.step())
    for (const char* b : {"ExitDialogue/ExitYes", "ExitDialogue/ExitNo"}) same(b, f);
  // Two alphas stuck at 0 would also be equal. This shows that the dialogue really came up during
  // the loop above.
  EXPECT_FLOAT_EQ(Alpha(g.menu("ExitDialogue/ExitYes/Label")), 1) << "shown in full";
  g.key("Escape");
  for (int f = 0; f < 30; ++f, g.step())
    for (const char* b : {"ExitDialogue/ExitYes", "ExitDialogue/ExitNo"}) same(b, f);
}

// ---- the how-to page ----

bool Overlap(const LocalRect& a, const LocalRect& b) {
  // The comparisons are strict, so boxes that share just an edge do not overlap: 0 to 10 beside 10
  // to 20 fails on 10 < 10.
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(HowToPage, TheBackButtonAndTheTitleCoverNoLine) {
  ScreensWorld g("HowToPlay");
  g.step(120);  // the page and the button have settled
  const LocalRect back = ElementBounds(*g.screen("Back"));
  const LocalRect title = ElementBounds(*g.screen("Title"));
  int lines = 0;
  for (Entity* line : g.screen("Page/HowText")->children()) {
    ++lines;
    const LocalRect r = ElementBounds(*line);
    EXPECT_FALSE(Overlap(r, back)) << line->name() << " under Back: " << line->get<Text>()->text;
    EXPECT_FALSE(Overlap(r, title)) << line->name() << " under the title";
    // The bottom edge of each line must lie above -50, the lower limit taken for the screen.
    EXPECT_GT(r.min.y, -50) << line->name() << " on screen";
  }
  // Without this an empty page would pass, since the loop would check nothing.
  EXPECT_GT(lines, 10);
}

// The special weapons, in the order the page names them and in the order presses of
// the special button launch them from a full stock.
std::vector<std::string> NamedWeapons(const std::string& text) {
  std::vector<std::string> out;
  // The scan goes from left to right and uses up what it matches, so the end of "laser bombs" is
  // not found again as "bombs". "Laser Bombs, then bombs" gives laser bombs and bombs.
  static const std::regex kName("laser bombs|line bombs|homing missiles|bombs", std::regex::icase);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kName); it != std::sregex_iterator(); ++it) {
    std::string s = it->str();
    // Lower case makes the names comparable with those from LaunchOrder. The cast is needed
    // because tolower is undefined for negative values other than EOF.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    out.push_back(s);
  }
  return out;
}

// Plays a real stage and reads the order off the stock counters. Its world ends on return, which
// restores the statics before the caller builds the next one.
std::vector<std::string> LaunchOrder() {
  ScreensWorld g("Stage1");
  for (int i = 0; i < 200 && !g.w.findWithTag("Player"); ++i) g.step();
  // Not fatal, because a function that returns a value cannot use ASSERT.
  EXPECT_NE(g.w.findWithTag("Player"), nullptr) << "a ship to launch from";
  // One of each, so a weapon is used up by its launch and the next press has to take the next
  // kind.
  Variables::LaserBombs = Variables::Bombs = Variables::LineBombs = Variables::HomingMissiles = 1;
  PlayerShooting* guns = g.w.find("VarHandler")->get<PlayerShooting>();
  std::vector<std::string> out;
  for (int press = 0; press < 4; ++press) {
    // Copies from before the press: the counter that drops names the weapon. A press that launches
    // nothing adds no name and leaves the list short.
    const int laser = Variables::LaserBombs, bombs = Variables::Bombs, lines = Variables::LineBombs,
              missiles = Variables::HomingMissiles;
    guns->BombButton();
    if (Variables::LaserBombs < laser) out.push_back("laser bombs");
    if (Variables::Bombs < bombs) out.push_back("bombs");
    if (Variables::LineBombs < lines) out.push_back("line bombs");
    if (Variables::HomingMissiles < missiles) out.push_back("homing missiles");
    g.step();
  }
  return out;
}

TEST(HowToPage, NamesTheSpecialWeaponsInTheOrderAPressUsesThem) {
  const std::vector<std::string> order = LaunchOrder();
  ASSERT_EQ(order.size(), 4u);
  ScreensWorld g("HowToPlay");
  int naming = 0;
  for (Entity* line : g.screen("Page/HowText")->children()) {
    const std::vector<std::string> named = NamedWeapons(line->get<Text>()->text);
    // Lines that name fewer than four weapons are passed over. The count below makes sure that one
    // line did name them all, so the comparison cannot be skipped unnoticed.
    if (named.size() < 4) continue;
    ++naming;
    EXPECT_EQ(named, order) << line->get<Text>()->text;
  }
  EXPECT_EQ(naming, 1) << "one line names all four";
}

// ---- the version ----

TEST(MenuVersion, TheBuildsVersionInsideTheScreenClearOfTheButtons) {
  ScreensWorld g("Main");
  g.step(60);
  Entity* label = g.menu("Version");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->get<Text>()->text, std::string("v") + NH_VERSION);
  const LocalRect r = ElementBounds(*label);
  const LocalRect canvas = ElementBounds(*g.w.find("MenuCanvas"));
  EXPECT_GE(r.min.x, canvas.min.x);
  EXPECT_LE(r.max.x, canvas.max.x);
  EXPECT_GE(r.min.y, canvas.min.y);
  EXPECT_LE(r.max.y, canvas.max.y);
  for (Entity* e : g.w.find("MenuCanvas")->children()) {
    // Hidden entries, the version label itself and anything that is not a button are left out.
    if (!e->activeInHierarchy() || e == label || !e->get<Button>()) continue;
    EXPECT_FALSE(Overlap(r, ElementBounds(*e))) << e->name();
    // A button's text can reach beyond the button's own box, so it is checked on its own.
    for (Entity* c : e->children()) {
      if (!c->get<Text>()) continue;
      EXPECT_FALSE(Overlap(r, ElementBounds(*c))) << e->name() << "/" << c->name();
    }
  }
}

}  // namespace
}  // namespace nh::game
