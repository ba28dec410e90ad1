/*
 * Checks how PlayerSpawner brings a ship into play: it takes one from Lives, clears the weapon
 * stocks, flies the ship in, hands over control, ends its invulnerability and replaces it after a
 * loss. SpawnerRig sets up a canvas and a spawner whose start, target and invulnerable time each
 * test can choose. The spawn happens on the first step, so tests set the static stocks before it
 * and inspect the ship after it.
 */
#include "game/player/PlayerSpawner.h"

#include "game/game_test_support.h"
#include "game/player/Colliderr.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerShooting.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::GameWorld;
constexpr float kDt = 1.0f / 60.0f;

struct SpawnerRig {
  GameWorld g;
  PlayerSpawner* sp = nullptr;
  // By default the flight is 2 units and the invulnerability 2 s, so a freshly stepped ship is
  // still flying and still protected.
  explicit SpawnerRig(float startX = -7, float target = -5, float invuln = 2) {
    g.canvas();
    Entity* e = g.w.create("Spawner");
    e->setPosition({startX, 1, 0});
    sp = e->add<PlayerSpawner>();
    sp->playerPrefab = {"ship"};
    sp->maxMovementonstart = target;
    sp->invulnPeriod = invuln;
  }
  // Looked up by tag on each call, so it gives null after a loss and the new ship after a respawn.
  Entity* ship() { return g.w.findWithTag("Player"); }
};

TEST(PlayerSpawner, FirstSpawnTakesAReserveShipAndClearsStocks) {
  SpawnerRig r;
  Variables::Lives = 4;
  Variables::Bombs = 2;
  Variables::LaserBombs = 1;
  Variables::LineBombs = 3;
  Variables::HomingMissiles = 4;
  // Zeroing this timer is also what makes PlayerShooting switch Shurli off on its next frame.
  PlayerShooting::Shurlitime = 5;
  r.g.step();
  ASSERT_NE(r.ship(), nullptr) << ::testing::PrintToString(r.g.errors());
  EXPECT_EQ(Variables::Lives, 3);
  EXPECT_EQ(Variables::Bombs + Variables::LaserBombs + Variables::LineBombs + Variables::HomingMissiles, 0);
  EXPECT_EQ(PlayerShooting::Shurlitime, 0);
  // Layer 10 is the layer while invulnerable; the spawner keeps 8 in correctLayer to put back when
  // that ends.
  EXPECT_EQ(r.ship()->layer(), 10);
  EXPECT_EQ(r.ship()->findInSubtree("Shield")->layer(), 0) << "only the root changes layer";
  EXPECT_EQ(r.ship()->parent(), r.g.w.findWithTag("Canvas"));
  EXPECT_EQ(r.sp->correctLayer, 8);
  EXPECT_EQ(r.sp->shield.get(), r.ship()->findInSubtree("Shield"));
  EXPECT_TRUE(r.sp->move);
}

struct FlyCase {
  const char* name;
  float startX, target;
  int framesUntilControl;  // frames after the spawn frame
};

class PlayerSpawnerFlyIn : public ::testing::TestWithParam<FlyCase> {};

TEST_P(PlayerSpawnerFlyIn, FliesInThenHandsOverControl) {
  const FlyCase& c = GetParam();
  SpawnerRig r(c.startX, c.target);
  r.g.step();
  Entity* ship = r.ship();
  ASSERT_NE(ship, nullptr);
  // For the flying case the distance is 1.99. At 4/60 per frame, 29 moves cover 1.93 and 30 cover
  // 2.0, so a little rounding cannot shift the frame. With the target at or behind the start,
  // control is handed over in the spawn frame and the loop does not run.
  for (int i = 0; i < c.framesUntilControl; ++i) {
    EXPECT_FALSE(ship->get<PlayerMovement>()->enabled()) << "frame " << i;
    r.g.step();
  }
  EXPECT_TRUE(ship->get<PlayerMovement>()->enabled());
  EXPECT_FALSE(r.sp->move);
  // min and max let one pair of bounds serve both directions: a target behind the start must not
  // pull the ship past it.
  EXPECT_GE(ship->position().x, std::min(c.startX, c.target) - 1e-4);
  EXPECT_LT(ship->position().x, std::max(c.startX, c.target) + r.sp->maxSpeed * kDt + 1e-4) << "at most one step past";
  EXPECT_NEAR(ship->position().y, 1, 1e-5);
}

// 2 world units at 4 per second: the spawn frame moves once, 29 more steps reach it.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerSpawnerFlyIn,
                         ::testing::Values(FlyCase{"flies", -7, -5.01f, 29}, FlyCase{"targetBehind", -3, -5, 0},
                                           FlyCase{"targetAtStart", -5, -5, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PlayerSpawner, InvulnerabilityEndsOnceWithTheBodyHandler) {
  SpawnerRig r(-7, -5, 0.5f);
  r.g.step();
  Entity* ship = r.ship();
  Entity* body = ship->findInSubtree("collision");
  // The spawn frame and these 28 make 29 of the 30 frames in 0.5 s. The check then skips to frame
  // 31, because adding 1/60 thirty times may land on either side of 0.5.
  r.g.step(28);
  EXPECT_EQ(ship->layer(), 10);
  EXPECT_EQ(body->get<Colliderr>(), nullptr);
  r.g.step(2);
  EXPECT_EQ(ship->layer(), 8);
  ASSERT_NE(body->get<Colliderr>(), nullptr);
  EXPECT_FALSE(ship->findInSubtree("Shield")->activeSelf());
  // Extra frames give a repeated end of invulnerability the chance to add a second handler.
  // Counting the components finds a duplicate that get, with its single result, would not show.
  r.g.step(10);
  int handlers = 0;
  for (auto& c : body->components()) handlers += dynamic_cast<Colliderr*>(c.get()) ? 1 : 0;
  EXPECT_EQ(handlers, 1) << "added once per ship";
  const Colliderr* h = body->get<Colliderr>();
  EXPECT_TRUE(h->Bang.empty());
  EXPECT_EQ(h->score, 0);
  EXPECT_FALSE(h->isObjective);
}

TEST(PlayerSpawner, ZeroInvulnerabilityEndsInTheSpawnFrame) {
  SpawnerRig r(-7, -5, 0);
  r.g.step();
  EXPECT_EQ(r.ship()->layer(), 8);
  EXPECT_FALSE(r.ship()->findInSubtree("Shield")->activeSelf());
}

TEST(PlayerSpawner, RespawnsAfterHalfASecondWhileReservesRemain) {
  SpawnerRig r;
  Variables::Lives = 2;
  r.g.step();  // first ship: Lives 1
  EXPECT_EQ(Variables::Lives, 1);
  Variables::Bombs = 3;
  r.g.w.destroy(r.ship());
  r.g.step();
  EXPECT_EQ(r.ship(), nullptr);
  EXPECT_EQ(Variables::Bombs, 3) << "stocks clear at the next spawn, not at the loss";
  // One frame without a ship has already passed, so this makes 30, right at the limit. The two
  // frames after it leave room for rounding.
  r.g.step(29);  // 0.5 s counted only while no ship exists
  EXPECT_EQ(r.ship(), nullptr);
  r.g.step(2);
  ASSERT_NE(r.ship(), nullptr);
  EXPECT_EQ(Variables::Lives, 0);
  EXPECT_EQ(Variables::Bombs, 0);
  r.g.w.destroy(r.ship());
  // 120 frames are 2 s, four times the respawn delay.
  r.g.step(120);
  EXPECT_EQ(r.ship(), nullptr) << "no ship comes with Lives 0";
  EXPECT_EQ(Variables::Lives, 0);
}

TEST(PlayerSpawner, GetChildEntitySearchesDepthFirstIncludingInactive) {
  GameWorld g;
  Entity* root = g.w.create("root");
  Entity* a = g.w.create("a", root);
  Entity* hidden = g.w.create("x", a);
  Entity* b = g.w.create("x", root);
  a->setActive(false);
  // Two entities are called x. The one below a is deeper but comes first depth-first, whereas a
  // search level by level would return b.
  EXPECT_EQ(PlayerSpawner::getChildEntity(root, "x"), hidden);
  // The root itself takes part in the search. Names are matched by case, and a null root gives
  // null.
  EXPECT_EQ(PlayerSpawner::getChildEntity(root, "root"), root);
  EXPECT_EQ(PlayerSpawner::getChildEntity(root, "X"), nullptr);
  EXPECT_EQ(PlayerSpawner::getChildEntity(nullptr, "x"), nullptr);
  (void)b;
}

}  // namespace
}  // namespace nh::game
