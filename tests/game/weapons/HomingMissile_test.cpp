/*
 * Steps a missile at 64 frames per second and checks what it chases, how it climbs or dives, and
 * how its sprite changes colour. It keeps a live target or looks for the nearest active entity
 * tagged Enemy, moves vertically by maxSpeed times the frame time, and blends the sprite towards
 * the next stage colour. Movement depends on elapsed time, while the colour advances by a fixed
 * amount per frame. Without a target, height and sprite colour hold, but the colour progress
 * continues.
 */
#include "game/weapons/HomingMissile.h"

#include "engine/render/renderers.h"
#include "game/game_test_support.h"

namespace nh::game {
namespace {

using testing::GameWorld;
// A power of two, so a step of 3 * kDt = 0.046875 is exact in binary and heights can be compared
// closely.
constexpr float kDt = 1.0f / 64.0f;
constexpr Color kDefault{0.5f, 0.5f, 0.5f, 1};
constexpr Color kA{1, 0, 0, 1}, kB{0, 1, 0, 1}, kC{0, 0, 1, 1}, kD{1, 1, 1, 0};

// Builds a missile with a known sprite colour and four distinct stage colours, so a blend between
// the wrong pair shows up in the channels.
struct MissileRig {
  GameWorld g;
  Entity* missile = nullptr;
  HomingMissile* hm = nullptr;
  SpriteRenderer* sprite = nullptr;
  explicit MissileRig(Vec3 at = {0, 0, 0}) {
    missile = g.w.create("Missile");
    missile->setPosition(at);
    sprite = missile->add<SpriteRenderer>();
    sprite->color = kDefault;
    hm = missile->add<HomingMissile>();
    hm->A = kA;
    hm->B = kB;
    hm->C = kC;
    hm->D = kD;
  }
  Entity* enemy(Vec3 at, const std::string& name = "Foe", Entity* parent = nullptr) {
    Entity* e = g.w.create(name, parent);
    e->setTag("Enemy");
    e->setPosition(at);
    return e;
  }
  void step(int n = 1) { g.step(n, kDt); }
};

void ExpectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-4f);
  EXPECT_NEAR(got.g, want.g, 1e-4f);
  EXPECT_NEAR(got.b, want.b, 1e-4f);
  EXPECT_NEAR(got.a, want.a, 1e-4f);
}

struct ChoiceCase {
  const char* name;
  std::vector<Vec3> enemies;  // created in this order as roots
  int inactive;               // index of an enemy switched off, or -1
  int expected;               // index chosen, or -1 for none
};

class HomingMissileChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(HomingMissileChoice, PicksTheNearestActiveEnemyFirstMetOnTies) {
  const ChoiceCase& c = GetParam();
  MissileRig r({0, 0, 0});
  std::vector<Entity*> es;
  for (size_t i = 0; i < c.enemies.size(); ++i) es.push_back(r.enemy(c.enemies[i], "Foe" + std::to_string(i)));
  if (c.inactive >= 0) es[c.inactive]->setActive(false);
  Entity* want = c.expected >= 0 ? es[c.expected] : nullptr;
  // Asks the search directly first, then runs one frame to show that the missile stores the same
  // choice in closest and raises peecha only when there is one.
  EXPECT_EQ(r.hm->FindClosestEnemy(), want);
  r.step();
  EXPECT_EQ(r.hm->closest.get(), want);
  EXPECT_EQ(r.hm->peecha, want != nullptr);
}

// depthCounts puts the first enemy nearer in x but 8 deep: sqrt(65), about 8.06, loses to 3, so z
// enters the distance. In both tie cases every enemy is 3 away and index 0 wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomingMissileChoice,
    ::testing::Values(ChoiceCase{"none", {}, -1, -1}, ChoiceCase{"single", {{5, 3, 0}}, -1, 0},
                      ChoiceCase{"nearer", {{6, 0, 0}, {2, -1, 0}, {4, 4, 0}}, -1, 1},
                      ChoiceCase{"depthCounts", {{1, 0, 8}, {3, 0, 0}}, -1, 1},
                      ChoiceCase{"tieFirstMet", {{3, 0, 0}, {-3, 0, 0}, {0, 3, 0}}, -1, 0},
                      ChoiceCase{"tieOtherOrder", {{0, -3, 0}, {3, 0, 0}}, -1, 0},
                      ChoiceCase{"inactiveSkipped", {{1, 0, 0}, {4, 0, 0}}, 0, 1}),
    [](const auto& i) { return std::string(i.param.name); });

// Both enemies are 2 away. Wave was created before Loose, so a walk down the hierarchy reaches
// InGroup first even though it is the newest entity.
TEST(HomingMissile, TiesFollowHierarchyOrderNotCreationOrder) {
  MissileRig r;
  Entity* group = r.g.w.create("Wave");
  Entity* loose = r.enemy({2, 0, 0}, "Loose");
  Entity* inGroup = r.enemy({-2, 0, 0}, "InGroup", group);  // made later, but under an earlier root
  EXPECT_EQ(r.hm->FindClosestEnemy(), inGroup);
  (void)loose;
}

TEST(HomingMissile, OnlyEnemyTaggedEntitiesCount) {
  MissileRig r;
  Entity* e = r.g.w.create("Rock");
  e->setTag("enemy");
  e->setPosition({1, 1, 0});
  Entity* bull = r.g.w.create("Bullet");
  bull->setTag("EnemyBull");
  EXPECT_EQ(r.hm->FindClosestEnemy(), nullptr);
}

TEST(HomingMissile, KeepsItsTargetWhenANearerOneAppears) {
  MissileRig r;
  Entity* far = r.enemy({6, 4, 0}, "Far");
  r.step();
  ASSERT_EQ(r.hm->closest.get(), far);
  // Much closer, but no new search runs while a live target is held. It also lies lower than the
  // missile, so a switch would turn the missile downwards.
  r.enemy({0.5f, -0.2f, 0}, "Near");
  r.step(5);
  EXPECT_EQ(r.hm->closest.get(), far);
  EXPECT_GT(r.missile->position().y, 0) << "still climbing towards the far one";
}

TEST(HomingMissile, DestroyedTargetIsNoticedThenReplacedByTheNearestLeft) {
  MissileRig r;
  Entity* first = r.enemy({2, 3, 0}, "First");
  Entity* below = r.enemy({5, -4, 0}, "Below");
  Entity* farther = r.enemy({9, -4, 0}, "Farther");
  r.step(4);
  ASSERT_EQ(r.hm->closest.get(), first);
  r.g.w.destroy(first);
  r.step();  // gone at the end of this frame; the missile still followed it
  const float y = r.missile->position().y;
  r.step();  // the missile finds its target absent and waits
  EXPECT_FALSE(r.hm->peecha);
  EXPECT_FALSE(r.hm->closest);
  EXPECT_EQ(r.missile->position().y, y);
  r.step();  // and searches again
  EXPECT_EQ(r.hm->closest.get(), below);
  EXPECT_TRUE(r.hm->peecha);
  // The new search and the first move happen in the same frame: Below is lower, so the missile
  // drops one step of 0.046875.
  EXPECT_NEAR(r.missile->position().y, y - 3 * kDt, 1e-5f);
  (void)farther;
}

struct TrackCase {
  const char* name;
  float missileY, targetY, maxSpeed;
  float expectedDy;  // after one frame
};

class HomingMissileTracking : public ::testing::TestWithParam<TrackCase> {};

TEST_P(HomingMissileTracking, StepsVerticallyTowardsTheTarget) {
  const TrackCase& c = GetParam();
  MissileRig r({1, c.missileY, 0.5f});
  r.hm->maxSpeed = c.maxSpeed;
  r.enemy({7, c.targetY, 0});
  r.step();
  EXPECT_NEAR(r.missile->position().y - c.missileY, c.expectedDy, 1e-5f);
  EXPECT_NEAR(r.missile->position().x, 1, 1e-6f) << "forward motion is the template's";
  EXPECT_NEAR(r.missile->position().z, 0.5f, 1e-6f);
}

// The "faster" case moves 6.4 / 64 = 0.1. In the last case a full step of 0.046875 is taken
// although the target is only 0.01 away, so the move is not clamped to the remaining distance.
INSTANTIATE_TEST_SUITE_P(Cases, HomingMissileTracking,
                         ::testing::Values(TrackCase{"up", 0, 2, 3, 3 * kDt}, TrackCase{"down", 1, -2, 3, -3 * kDt},
                                           TrackCase{"level", 1.25f, 1.25f, 3, 0},
                                           TrackCase{"faster", 0, 2, 6.4f, 0.1f},
                                           TrackCase{"overshootsByLessThanAStep", 0, 0.01f, 3, 3 * kDt}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(HomingMissile, SettlesAroundTheTargetHeightByAlternatingSteps) {
  MissileRig r({0, 0, 0});
  r.enemy({5, 1, 0});
  // At 0.046875 per frame, 21 steps reach 0.984375 and 22 reach 1.03125, so 64 frames are ample;
  // from then on the missile swaps between these two heights.
  r.step(64);
  std::vector<float> ys;
  for (int i = 0; i < 6; ++i) {
    r.step();
    ys.push_back(r.missile->position().y);
    EXPECT_NEAR(ys.back(), 1, 3 * kDt + 1e-5f);
  }
  for (size_t i = 2; i < ys.size(); ++i) EXPECT_NEAR(ys[i], ys[i - 2], 1e-5f) << "back and forth";
}

TEST(HomingMissile, FrozenTimeHoldsItsHeight) {
  MissileRig r;
  r.enemy({5, 2, 0});
  r.g.w.setTimeScale(0);
  r.step(10);
  EXPECT_EQ(r.missile->position().y, 0);
}

struct ColourCase {
  int frame;
  int colorindex;
  Color expected;
};

class HomingMissileColour : public ::testing::TestWithParam<ColourCase> {};

// Each stage adds 0.03 per frame: 33 frames give 0.99, the 34th completes the stage colour, and
// frame 35 opens the next stage at 0.03. The three flags drop one after another as colorindex
// passes 1, 2 and 3.
TEST_P(HomingMissileColour, PassesThroughFourStagesOf34Frames) {
  const ColourCase& c = GetParam();
  MissileRig r;
  r.enemy({100, 0, 0});  // level with the missile: it only changes colour
  r.step(c.frame);
  EXPECT_EQ(r.hm->colorindex, c.colorindex);
  ExpectColor(r.sprite->color, c.expected);
  EXPECT_EQ(r.hm->color1, c.colorindex < 2);
  EXPECT_EQ(r.hm->color2, c.colorindex < 3);
  EXPECT_EQ(r.hm->color3, c.colorindex < 4);
}

INSTANTIATE_TEST_SUITE_P(Frames, HomingMissileColour,
                         ::testing::Values(ColourCase{1, 1, Lerp(kDefault, kA, 0.03f)},
                                           ColourCase{17, 1, Lerp(kDefault, kA, 0.51f)},
                                           ColourCase{34, 1, kA}, ColourCase{35, 2, Lerp(kA, kB, 0.03f)},
                                           ColourCase{68, 2, kB}, ColourCase{69, 3, Lerp(kB, kC, 0.03f)},
                                           ColourCase{102, 3, kC}, ColourCase{103, 4, Lerp(kC, kD, 0.03f)},
                                           ColourCase{136, 4, kD}, ColourCase{400, 4, kD}),
                         [](const auto& i) { return "frame" + std::to_string(i.param.frame); });

TEST(HomingMissile, ColourStepsArePerFrameNotPerSecond) {
  MissileRig r;
  r.enemy({100, 0, 0});
  // 34 frames at 15 per second last over two seconds instead of about half a second, yet the
  // colour must end at the same place.
  r.g.step(34, 1.0f / 15);
  EXPECT_EQ(r.hm->colorindex, 1);
  ExpectColor(r.sprite->color, kA);
}

TEST(HomingMissile, WithoutEnemiesTheColourHoldsThenJumpsToTheCurrentStage) {
  MissileRig r({0, 1, 0});
  r.step(50);
  ExpectColor(r.sprite->color, kDefault);
  EXPECT_EQ(r.missile->position().y, 1);
  // After 50 frames stage 1 is over and stage 2 has advanced 16 steps without showing on the
  // sprite.
  EXPECT_EQ(r.hm->colorindex, 2) << "the progress kept advancing";
  r.enemy({4, 1, 0});
  r.step();
  // 51 frames: stage 2 has run 17 of its steps.
  ExpectColor(r.sprite->color, Lerp(kA, kB, 0.51f));
}

TEST(HomingMissile, DefaultColourIsTheSpritesOnTheFirstFrame) {
  MissileRig r;
  // Both values change after the component was added, so passing means the first step read the
  // sprite and overwrote what defaultcolor held.
  r.hm->defaultcolor = {0, 0, 0, 0};
  r.sprite->color = {0.2f, 0.4f, 0.6f, 0.8f};
  r.step();
  ExpectColor(r.hm->defaultcolor, {0.2f, 0.4f, 0.6f, 0.8f});
}

TEST(HomingMissile, UnsetStageColoursAreTransparentBlack) {
  GameWorld g;
  Entity* m = g.w.create("Missile");
  m->add<SpriteRenderer>();
  auto* hm = m->add<HomingMissile>();
  // A target is needed, since the sprite keeps its colour without one; 34 frames then bring it
  // fully to the untouched A.
  Entity* e = g.w.create("Foe");
  e->setTag("Enemy");
  g.step(34, kDt);
  ExpectColor(m->get<SpriteRenderer>()->color, {0, 0, 0, 0});
  (void)hm;
}

}  // namespace
}  // namespace nh::game
