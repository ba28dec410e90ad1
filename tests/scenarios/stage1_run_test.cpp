#include <gtest/gtest.h>

#include <functional>

#include <cstdio>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "game/enemies/BossMove.h"
#include "game/enemies/ObjectDisabler.h"
#include "game/player/PlayerShooting.h"
#include "game/player/PlayerSpawner.h"
#include "game/state/TargetMarker.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

// The whole of Stage1 with a shielded ship firing all the way: nothing piles up, every
// dormant enemy wakes, the boss arrives and starts its pattern.
TEST(Stage1Run, WholeStageWithAShieldedShip) {
  Registry::instance().restoreStatics();
  Assets assets({NH_DEFAULT_ASSETS});
  World w;
  assets.attach(w);
  w.setFixedStep(true);
  ASSERT_TRUE(w.loadSceneNow("Stage1")) << ::testing::PrintToString(w.takeErrors());
  auto* spawner = w.find("Spawner")->get<PlayerSpawner>();
  spawner->invulnPeriod = 1e6f;  // the ship rams through and nothing hurts it

  std::vector<Ref<ObjectDisabler>> sleepers;
  for (auto* d : w.findAllOfType<ObjectDisabler>(true)) sleepers.push_back(d);
  ASSERT_GT(sleepers.size(), 50u);
  std::vector<bool> woke(sleepers.size(), false);
  size_t waves = 0;
  for (Entity* c : w.findWithTag("Canvas")->children()) waves += c->name().rfind("Wave", 0) == 0 ? 1 : 0;
  ASSERT_GE(waves, 15u);

  size_t peak = 0, brackets = 0;
  const size_t laidOut = w.entityCount();
  bool bossPattern = false;
  const int frames = 150 * 60;
  for (int f = 1; f <= frames; ++f) {
    // Fire, and fire again once the stage's Continue has let go of held input (0.3 s in).
    if (f == 2 || f == 20) w.find("VarHandler")->get<PlayerShooting>()->FireDown();
    w.step(1.0f / 60.0f);
    if (f == 1) brackets = w.findAllOfType<TargetMarker>().size();
    peak = std::max(peak, w.entityCount());
    for (size_t i = 0; i < sleepers.size(); ++i)
      if (auto* d = sleepers[i].get(); d && d->Enabled) woke[i] = true;
    if (Entity* boss = w.find("Boss"))
      if (auto* bm = boss->get<BossMove>(); bm && bm->enabled()) bossPattern = true;
  }
  EXPECT_TRUE(w.takeErrors().empty());
  size_t asleep = 0;
  for (size_t i = 0; i < sleepers.size(); ++i) asleep += (!woke[i] && sleepers[i]) ? 1 : 0;
  EXPECT_EQ(asleep, 0u) << "every enemy still in the stage has woken";
  EXPECT_TRUE(bossPattern) << "the boss arrived and switched its charge pattern on";
  ASSERT_NE(w.find("Boss"), nullptr) << "the boss is still fighting";
  EXPECT_GT(Variables::Score, 1000) << "the guns destroyed enemies on the way";
  EXPECT_EQ(Variables::Lives, 3);

  // Transients never pile up: shots, bullets and sparks live briefly.
  size_t transient = 0;
  w.forEach([&](Entity& e) {
    const std::string& n = e.name();
    transient += (n == "PlayerShot" || n == "EnemyBullet" || n == "AimedBullet" || n == "Spark" || n == "Explosion") ? 1 : 0;
  });
  EXPECT_LT(transient, 40u);
  // Emptied wave containers went; what is left is the boss's and the stage furniture.
  size_t waveContainers = 0;
  for (Entity* c : w.findWithTag("Canvas")->children()) waveContainers += c->name().rfind("Wave", 0) == 0 ? 1 : 0;
  EXPECT_LE(waveContainers, 1u);
  // The pause screen, the HUD's set of floating scores, the brackets the marked targets
  // wear and the objective's count on the HUD are standing furniture, not something that
  // piles up.
  std::function<size_t(const Entity&)> subtree = [&](const Entity& e) {
    size_t n = 1;
    for (const Entity* c : e.children()) n += subtree(*c);
    return n;
  };
  const size_t pauseScreen = subtree(*w.find("ControlCam")->findPath("PauseScreen"));
  const size_t popups = subtree(*w.find("VarHandler")->findPath("ScorePopups"));
  EXPECT_GE(brackets, 8u) << "every marked target wears its brackets";
  EXPECT_LT(peak - pauseScreen - popups - brackets - 1, 410u);
  EXPECT_LT(peak - brackets - 1, laidOut + 40) << "what the run spawns stays few over what the stage lays out (" << laidOut << ")";
  RecordProperty("peakEntities", int(peak));
  std::printf("stage1: peak %zu entities, score %d\n", peak, Variables::Score);
  Registry::instance().restoreStatics();
}

}  // namespace
}  // namespace nh::game
