// Stage end: the boss gone, the ship loses its controls, flies out and the results follow.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "game/common.h"
#include "game/enemies/Parts.h"
#include "game/flow/Fader.h"
#include "game/flow/SceneChanger.h"
#include "game/game_test_support.h"
#include "game/player/FlameChanger.h"
#include "game/player/PlayerMovement.h"

namespace nh::game {
namespace {

using testing::GameWorld;

struct EndRig : GameWorld {
  Entity* boss = nullptr;
  SceneChanger* sc = nullptr;
  EntityRef ship;
  EndRig() {
    EXPECT_TRUE(w.loadSceneNow("FadeFrom"));
    boss = w.create("Boss", canvas());
    sc = w.create("StageEnd")->add<SceneChanger>();
    sc->BossName = "Boss";
    sc->SceneName = "FadeTo";
    sc->maxMoveOnendX = 11;
    sc->maxMoveOnendY = 0;
  }
  Entity* spawnShip(Vec3 at, bool steering = true) {
    Entity* s = w.instantiate(TemplateRef{"ship"}, at, 0, canvas());
    SetEnabled<PlayerMovement>(s, steering);  // on as after the fly-in; it keeps the ship in view
    ship = s;
    return s;
  }
  bool movementOn() const { return ship && FindBehaviour(ship.get(), "PlayerMovement")->enabled(); }
  bool bodyOn() const { return ship && ColliderOfShape(*ship.get(), "polygon")->enabled(); }
  size_t faders() { return w.findAllOfType<Fader>(true).size(); }
};

struct GoneCase {
  const char* name;
  std::function<void(EndRig&)> bossGoes;
  bool flyOut;
};

void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class StageEnd : public ::testing::TestWithParam<GoneCase> {};

TEST_P(StageEnd, OnlyAnActiveBossOfThatNameHoldsTheStage) {
  const GoneCase& c = GetParam();
  EndRig r;
  r.spawnShip({-6, 1, 0});
  r.step(2);
  ASSERT_TRUE(r.movementOn());
  c.bossGoes(r);
  const Vec3 before = r.ship->position();
  r.step();
  EXPECT_EQ(!r.movementOn(), c.flyOut) << "movement switched off";
  EXPECT_EQ(!r.bodyOn(), c.flyOut) << "polygon body switched off";
  EXPECT_EQ(r.ship->position().x > before.x, c.flyOut) << "pushed to the right";
  if (c.flyOut) {
    EXPECT_TRUE(FlameChanger::Flame2 && !FlameChanger::Flame0 && !FlameChanger::Flame1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StageEnd,
    ::testing::Values(GoneCase{"BossPresent", [](EndRig&) {}, false},
                      GoneCase{"BossDestroyed", [](EndRig& r) { r.w.destroy(r.boss); r.step(); }, true},
                      GoneCase{"BossInactive", [](EndRig& r) { r.boss->setActive(false); }, true},
                      GoneCase{"BossUnderAnotherName", [](EndRig& r) { r.boss->setName("Boss2"); }, true},
                      GoneCase{"BossUnderAnInactiveParent", [](EndRig& r) {
                                 Entity* p = r.w.create("Hangar");
                                 r.boss->setParent(p);
                                 p->setActive(false);
                               }, true}),
    [](const auto& i) { return std::string(i.param.name); });

// The boss gone between a loss and the respawn: nothing happens until a ship exists,
// then the fly-out starts with that ship.
TEST(StageEnd, BossGoneWhileNoShipWaitsForTheNextOne) {
  EndRig r;
  r.w.destroy(r.boss);
  r.step(30);
  EXPECT_EQ(r.faders(), 0u);
  Entity* s = r.spawnShip({-6, 0, 0});
  const float x = s->position().x;
  r.step();
  EXPECT_FALSE(r.movementOn());
  EXPECT_NEAR(s->position().x, x + 4.f / 60, 1e-4);
}

struct SettleCase {
  const char* name;
  float startY, targetY;
};

void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class FlyOutSettles : public ::testing::TestWithParam<SettleCase> {};

// Up to one step below the target, never oscillating: from below the step back lands
// under it; from above it stops at the first position below.
TEST_P(FlyOutSettles, JustBelowTheTargetHeight) {
  const SettleCase& c = GetParam();
  EndRig r;
  r.sc->maxMoveOnendX = 1000;  // keeps flying: the fade does not cut the test short
  r.sc->maxMoveOnendY = c.targetY;
  r.w.destroy(r.boss);
  Entity* s = r.spawnShip({-6, c.startY, 0});
  const float step = 4.f / 60;
  std::vector<float> ys;
  for (int i = 0; i < 240; ++i) {
    r.step();
    ys.push_back(s->position().y);
  }
  const float rest = ys.back();
  EXPECT_LT(rest, c.targetY + 1e-5f);
  EXPECT_GE(rest, c.targetY - step - 1e-4f);
  for (size_t i = 120; i < ys.size(); ++i) EXPECT_FLOAT_EQ(ys[i], rest) << "settled, frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, FlyOutSettles,
                         ::testing::Values(SettleCase{"FromBelow", -2.03f, 0.5f}, SettleCase{"FromAbove", 3.01f, -0.4f},
                                           SettleCase{"FromBelowOntoAStep", -1.f, -1.f + 4.f / 60 * 7.5f}),
                         [](const auto& i) { return std::string(i.param.name); });

// A ship already past maxMoveOnendX fades in the same frame; the fade is asked for on
// every frame until the results replace the stage, and the results load once.
TEST(StageEnd, PastTheLineFadesAtOnceAndEveryFrameUntilLoaded) {
  EndRig r;
  r.spawnShip({12, 0, 0}, false);
  r.step();
  r.w.destroy(r.boss);
  r.step();  // the boss goes at the end of this frame
  EXPECT_EQ(r.faders(), 0u);
  r.step();
  EXPECT_EQ(r.faders(), 1u) << "the first frame the boss is gone";
  r.step(4);
  EXPECT_EQ(r.faders(), 5u);
  const int loads = r.w.sceneLoadCount();
  for (int i = 0; i < 60 && r.w.sceneName() != "FadeTo"; ++i) r.step();
  EXPECT_EQ(r.w.sceneName(), "FadeTo");
  EXPECT_EQ(r.w.sceneLoadCount(), loads + 1);
}

}  // namespace
}  // namespace nh::game
