/*
 * Steps a boss and its health bar together and reads the result from the bar's own parts: the
 * frame image's fade alpha says whether it is shown, and the right anchor of the fill and the
 * trail says how much is left. The first tests build a small bar by hand and move, hurt or destroy
 * the boss. The last one loads the shipped Stage1 scene to check that its bar is wired the same
 * way.
 */
#include "game/enemies/BossHealthBar.h"

#include "engine/ui/ui.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/combat_rig.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// A bar like Stage1's: a root with a frame image, a fill and a trail that span it.
struct BarRig {
  CombatRig r;
  Entity* hud;
  Entity *bar, *fill, *trail;
  BossHealthBar* b;
  Entity* boss;
  DamageHandler* dh;
  BarRig() {
    hud = r.w.create("BossHUD");
    hud->add<Canvas>();
    // Created deferred so that Fill and Trail are already set when activateBuilt brings the bar to
    // life.
    bar = r.w.createDeferred("BossBar", hud);
    bar->rect().size = {70, 4};
    bar->add<Image>();
    auto part = [&](const char* name) {
      Entity* e = r.w.createDeferred(name, bar);
      // Anchors from 0 to 1 with zero size stretch the part over the whole bar, so moving
      // anchorMax.x alone shortens it from the right.
      e->rect().anchorMin = {0, 0};
      e->rect().anchorMax = {1, 1};
      e->rect().pivot = {0, 0.5f};
      e->rect().size = {0, 0};
      e->add<Image>();
      return e;
    };
    trail = part("Trail");
    fill = part("Fill");
    b = bar->add<BossHealthBar>();
    b->Fill = fill;
    b->Trail = trail;
    r.w.activateBuilt(bar);
    boss = r.make("Boss", {20, 0, 0}, "Enemy");
    dh = boss->add<DamageHandler>();
    dh->isBOSS = true;
    dh->health = 80;
  }
  float alpha() const { return bar->get<Image>()->fadeColor().a; }
  float fillShare() const { return fill->rect().anchorMax.x; }
};

TEST(BossHealthBar, ShowsWhileTheBossIsOnScreenAndFollowsItsHitPoints) {
  BarRig k;
  k.r.step(2);
  EXPECT_EQ(k.alpha(), 0) << "hidden while the boss is still off screen";
  EXPECT_EQ(k.b->maxHealth, 80) << "full is what the boss had when first seen";
  k.boss->setPosition({5, 0, 0});
  k.r.step(30);  // the fade takes 0.35 s
  EXPECT_NEAR(k.alpha(), 1, 1e-4f);
  EXPECT_NEAR(k.fillShare(), 1, 1e-4f);
  // 60 of 80 hit points gives a share of 0.75. The fill is there after one frame, while the trail
  // still lags behind.
  k.dh->health = 60;
  k.r.step();
  EXPECT_NEAR(k.fillShare(), 0.75f, 1e-4f);
  EXPECT_GT(k.trail->rect().anchorMax.x, 0.75f) << "the trail shows what was just lost";
  k.r.step(60);
  EXPECT_NEAR(k.trail->rect().anchorMax.x, 0.75f, 1e-4f) << "and closes in";
  EXPECT_EQ(k.dh->health, 60) << "the bar only reads the boss";
  k.boss->setPosition({-20, 0, 0});  // a charge takes it past the left edge
  k.r.step(30);
  EXPECT_NEAR(k.alpha(), 0, 1e-4f);
}

TEST(BossHealthBar, EmptiesAndGoesWhenTheBossIsDestroyed) {
  BarRig k;
  k.boss->setPosition({5, 0, 0});
  k.r.step(30);
  // Leaves the fill at 10 of 80 before the boss goes, so reaching zero must come from the
  // destruction itself.
  k.dh->health = 10;
  k.r.step();
  k.r.w.destroy(k.boss);
  k.r.step(40);
  EXPECT_NEAR(k.fillShare(), 0, 1e-4f);
  EXPECT_NEAR(k.alpha(), 0, 1e-4f);
}

TEST(BossHealthBar, Stage1sBarFindsItsBoss) {
  Assets assets({NH_DEFAULT_ASSETS});
  World w;
  assets.attach(w);
  w.setFixedStep(true);
  ASSERT_TRUE(w.loadSceneNow("Stage1")) << ::testing::PrintToString(w.takeErrors());
  Entity* bar = w.find("BossBar");
  ASSERT_NE(bar, nullptr);
  w.step(1.f / 60);
  auto* b = bar->get<BossHealthBar>();
  EXPECT_EQ(b->maxHealth, w.find("Boss")->get<DamageHandler>()->health);
  EXPECT_EQ(bar->get<Image>()->fadeColor().a, 0) << "no bar before the boss shows";
  // Brings the boss into view directly instead of playing through the stage. The 30 frames are 0.5
  // s, longer than the 0.35 s fade.
  w.find("Boss")->setPosition({4, 0, 0});
  for (int i = 0; i < 30; ++i) w.step(1.f / 60);
  EXPECT_NEAR(bar->get<Image>()->fadeColor().a, 1, 1e-4f);
  ASSERT_NE(bar->findPath("Label"), nullptr);
  EXPECT_NEAR(bar->findPath("Label")->get<Text>()->fadeColor().a, 1, 1e-4f) << "its label with it";
}

}  // namespace
}  // namespace nh::game
