// One scene after another as a run goes, in one world: the run's persistent HUD and
// controls keep working in every scene, and nothing they hold points into a scene
// that has gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/dump.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/flow/PreStage9.h"
#include "game/flow/PreStageScript.h"
#include "game/flow/SceneChanger.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/PauseScript.h"
#include "game/player/PlayerShooting.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

struct Chain {
  Assets assets{{NH_DEFAULT_ASSETS}};
  SettingsStore store;
  World w;
  Chain() {
    Registry::instance().restoreStatics();
    w.setSettings(&store);
    assets.attach(w);
    w.setFixedStep(true);
  }
  ~Chain() {
    Registry::instance().restoreStatics();
  }
  // Steps until the scene is `next` (a fade takes 28 frames); false after `limit`.
  bool stepUntil(const std::string& next, int limit) {
    for (int i = 0; i < limit && w.sceneName() != next; ++i) w.step(1.f / 60);
    return w.sceneName() == next;
  }
  size_t named(const std::string& n) {
    size_t k = 0;
    w.forEach([&](Entity& e) { k += e.name() == n; });
    return k;
  }
  // The control handles and the HUD's references lead into the persistent entities.
  void expectRunEntitiesWhole(const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(named("VarHandler"), 1u);
    EXPECT_EQ(named("ControlCam"), 1u);
    for (EntityRef* h : {&PauseScript::FireBtnStatic, &PauseScript::BombBtnStatic, &PauseScript::PauseBtnStatic,
                         &PauseScript::JoyStatic, &PauseScript::DpadStatic, &PauseScript::StickStatic}) {
      ASSERT_TRUE(h->get()) << "a handle lost";
      EXPECT_TRUE(h->get()->root()->persistent()) << h->get()->path();
    }
    auto vars = w.findAllOfType<Variables>();
    ASSERT_EQ(vars.size(), 1u);
    for (EntityRef* r : {&vars[0]->Life1, &vars[0]->Life2, &vars[0]->Life3, &vars[0]->ScoreObj, &vars[0]->controls}) {
      ASSERT_TRUE(r->get());
      EXPECT_TRUE(r->get()->root()->persistent()) << r->get()->path();
    }
    EXPECT_TRUE(w.takeErrors().empty());
    nlohmann::json d = DumpWorld(w, &store.all());  // reads every reference there is
    EXPECT_EQ(d["scene"], w.sceneName());
  }
};

TEST(StageChain, CardStageResultsCardAndTheStageAgain) {
  Chain c;
  ASSERT_TRUE(c.w.loadSceneNow("PreStage1")) << ::testing::PrintToString(c.w.takeErrors());
  c.w.step(1.f / 60);
  c.w.find("Card")->get<PreStageScript>()->ProceedButtonn();
  ASSERT_TRUE(c.stepUntil("Stage1", 40));
  c.w.find("StageEnd")->get<SceneChanger>()->BossName = "NoBossToday";  // ends at once: the ship flies out
  c.w.step(1.f / 60);
  c.expectRunEntitiesWhole("Stage1");
  const int score = Variables::Score;

  ASSERT_TRUE(c.stepUntil("Results1", 600));
  c.w.step(1.f / 60);
  c.expectRunEntitiesWhole("Results1");
  EXPECT_EQ(Variables::Score, score + 1000 + (Variables::Obj1 ? 50 : 0));
  EXPECT_FALSE(PauseScript::keysOn);

  ASSERT_TRUE(c.stepUntil("PreStage2", 400));
  c.w.step(1.f / 60);
  c.expectRunEntitiesWhole("PreStage2");
  // The HUD keeps drawing the score in the scenes between stages.
  Entity* label = c.w.find("VarHandler")->findPath("Score");
  EXPECT_EQ(label->get<Text>()->text, "Score : " + std::to_string(Variables::Score));

  // The stage once more (as a continue would load it): its own HUD and controls give
  // way to the run's, and the run's fire button works there.
  c.w.find("Card")->get<PreStageScript>()->scene = "Stage1";
  c.w.find("Card")->get<PreStageScript>()->ProceedButtonn();
  PauseScript::EnableKeys(c.w);  // the card for the first stage leaves them alone
  ASSERT_TRUE(c.stepUntil("Stage1", 40));
  c.w.step(1.f / 60);
  c.w.step(1.f / 60);
  c.expectRunEntitiesWhole("Stage1 again");
  PlayerShooting::firee = false;
  c.w.system<UiSystem>().pressButton(*PauseScript::FireBtnStatic.get()->get<Button>());
  c.w.step(1.f / 60);
  EXPECT_TRUE(PlayerShooting::firee);
  if (std::filesystem::exists(std::filesystem::path(NH_DEFAULT_ASSETS) / "scenes/Stage2.json")) {
    c.w.loadScene("Stage2");
    c.w.step(1.f / 60);
    c.w.step(1.f / 60);
    c.expectRunEntitiesWhole("Stage2");
  }
}

// The run's own entities as a run meets them: each once, and the very ones it started with.
struct RunEntities {
  Entity* vars = nullptr;
  Entity* controls = nullptr;
  Entity* click = nullptr;
  void expectOnceAndKept(Chain& c, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(c.named("VarHandler"), 1u);
    ASSERT_EQ(c.named("ControlCam"), 1u);
    ASSERT_EQ(c.w.findAllWithTag("click").size(), 1u) << "one click sound, the menu's, with its ad behaviours";
    ASSERT_EQ(c.named("ClickSFX"), 1u);
    for (auto [kept, now] : {std::pair{&vars, c.w.find("VarHandler")}, std::pair{&controls, c.w.find("ControlCam")},
                             std::pair{&click, c.w.findWithTag("click")}}) {
      if (*kept) {
        EXPECT_EQ(now, *kept) << now->name() << " is the one the run carries";
      }
      *kept = now;
    }
  }
};

// From the menu through every card, stage and results screen, with a continue of the first
// stage on the way: no scene adds a second run state, controls or click sound.
TEST(StageChain, ARunFromTheMenuNeverDoublesItsRunEntities) {
  Chain c;
  ASSERT_TRUE(c.w.loadSceneNow("Main")) << ::testing::PrintToString(c.w.takeErrors());
  for (int f = 0; f < 5; ++f) c.w.step(1.f / 60);
  Entity* menuClick = c.w.findWithTag("click");
  ASSERT_NE(menuClick, nullptr);
  c.w.findAllOfType<MainMenuScript>()[0]->PlayButton();
  RunEntities run;
  run.click = menuClick;
  for (int n = 1; n <= 9; ++n) {
    const std::string card = "PreStage" + std::to_string(n), stage = "Stage" + std::to_string(n);
    ASSERT_TRUE(c.stepUntil(card, 600)) << "at " << c.w.sceneName();
    c.w.step(1.f / 60);
    ASSERT_EQ(c.w.findAllWithTag("click").size(), 1u) << card;
    Entity* deck = c.w.find("Card");
    ASSERT_NE(deck, nullptr) << card;
    c.w.step(1.f / 60);
    if (auto* p = deck->get<PreStageScript>()) p->ProceedButtonn();
    else deck->get<PreStage9>()->ProceedButtonn();
    ASSERT_TRUE(c.stepUntil(stage, 60)) << "at " << c.w.sceneName();
    c.w.step(1.f / 60);
    run.expectOnceAndKept(c, stage);
    if (n == 1) {
      // The first stage lost: the continue screen, then the stage again as a continued run meets it.
      c.w.loadScene("Continue");
      ASSERT_TRUE(c.stepUntil("Continue", 60));
      c.w.step(1.f / 60);
      run.expectOnceAndKept(c, "Continue");
      c.w.loadScene("Stage1cont");
      ASSERT_TRUE(c.stepUntil("Stage1cont", 60));
      c.w.step(1.f / 60);
      run.expectOnceAndKept(c, "Stage1cont");
    }
    c.w.find("StageEnd")->get<SceneChanger>()->BossName = "NoBossToday";  // ends at once: the ship flies out
    ASSERT_TRUE(c.stepUntil("Results" + std::to_string(n), 900)) << "at " << c.w.sceneName();
    c.w.step(1.f / 60);
    if (n < 9) {
      run.expectOnceAndKept(c, "Results" + std::to_string(n));
    } else {  // the run is over: its state and controls go, the menu's click sound stays
      EXPECT_LE(c.named("VarHandler"), 1u);
      EXPECT_LE(c.named("ControlCam"), 1u);
      EXPECT_EQ(c.w.findAllWithTag("click"), std::vector<Entity*>{menuClick});
    }
    if (n == 8) {
      for (int i = 1; i <= 8; ++i) *Variables::ObjFlag(i) = true;  // the last card opens to a perfect run
    }
  }
  EXPECT_TRUE(c.w.takeErrors().empty());
}

// A stage started on its own (as `--scene Stage5` does) builds the run's entities itself: the
// HUD counts the score and the fire button fires.
class StageAlone : public ::testing::TestWithParam<const char*> {};

TEST_P(StageAlone, HasTheRunsEntitiesAndTheyWork) {
  Chain c;
  ASSERT_TRUE(c.w.loadSceneNow(GetParam())) << ::testing::PrintToString(c.w.takeErrors());
  for (int f = 0; f < 30; ++f) c.w.step(1.f / 60);  // past the stage's letting go of held input
  ASSERT_EQ(c.named("VarHandler"), 1u);
  ASSERT_EQ(c.named("ControlCam"), 1u);
  ASSERT_EQ(c.w.findAllWithTag("click").size(), 1u);
  Variables::Score = 4321;
  c.w.step(1.f / 60);
  EXPECT_EQ(c.w.find("VarHandler")->findPath("Score")->get<Text>()->text, "Score : 4321");
  PlayerShooting::firee = false;
  c.w.system<UiSystem>().pressButton(*c.w.find("ControlCam")->findPath("FireButton")->get<Button>());
  c.w.step(1.f / 60);
  EXPECT_TRUE(PlayerShooting::firee) << "the fire button reaches the run state's guns";
  EXPECT_TRUE(c.w.takeErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Stages, StageAlone,
                         ::testing::Values("Stage1", "Stage1cont", "Stage2", "Stage3", "Stage4", "Stage5", "Stage6", "Stage7",
                                           "Stage8", "Stage9"),
                         [](const auto& i) { return std::string(i.param); });

}  // namespace
}  // namespace nh::game
