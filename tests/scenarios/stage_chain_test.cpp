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
#include "game/flow/PreStageScript.h"
#include "game/flow/SceneChanger.h"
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
    nlohmann::json d = DumpWorld(w, &store);  // reads every reference there is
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

}  // namespace
}  // namespace nh::game
