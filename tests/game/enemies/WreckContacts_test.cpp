/*
 * Calls the contact hooks of two collision handlers by hand and checks what is left behind.
 * Colliderr2 scores, sets off a blast and swaps the body, picture and hull for the wreck, leaving
 * the enemy in the world; Colliderr3 sets off a blast and removes its own entity. The tests step
 * once before the first contact, so that the first-frame setup is done, and again afterwards where
 * they look for the blast or the removal.
 */
#include "engine/render/renderers.h"
#include "game/enemies/Colliderr2.h"
#include "game/enemies/Colliderr3.h"
#include "game/enemies/combat_rig.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// The wreck-leaving enemy as its template builds it: picture and hull on the enemy,
// the ramming handler on its body child.
struct RamRig {
  CombatRig r;
  Entity* enemy;
  Entity* body;
  Entity* wreck;
  SpriteRenderer* picture;
  Collider* hull;
  Colliderr2* h;
  RamRig() {
    enemy = r.make("Tank", {2, 0, 0});
    picture = enemy->add<SpriteRenderer>();
    hull = CombatRig::polygon(enemy);
    body = r.w.create("collision", enemy);
    wreck = r.w.create("Wreck", enemy);
    h = body->add<Colliderr2>();
    h->collision = body;
    h->Destroyed = wreck;
    h->Bang = {"combat/bang"};
    h->score = 60;
  }
};

struct RamCase {
  const char* name;
  const char* tag;
  int layer;
  bool clearsNoHitFlag;
};

class Colliderr2Rams : public ::testing::TestWithParam<RamCase> {};

TEST_P(Colliderr2Rams, ScoresExplodesAndShowsTheWreck) {
  const RamCase& c = GetParam();
  RamRig s;
  s.r.step();
  EXPECT_FALSE(s.wreck->activeSelf()) << "hidden on the first frame";
  Entity* other = s.r.make("Other", {40, 40, 0}, c.tag);
  other->setLayer(c.layer);
  // No collider is given, just the entity that rammed; its tag and layer are what the no-hit flag
  // depends on.
  s.h->onSolidContact(Contact{nullptr, other});
  s.r.step();
  // The flag starts true and is cleared by a Player on layer 8; the same tag on layer 10, or the
  // same layer without the tag, leaves it set.
  EXPECT_EQ(ObjectiveHelper::perfect, !c.clearsNoHitFlag);
  EXPECT_EQ(s.r.w.find("Other"), other) << "never harms what rammed it";
  EXPECT_EQ(Variables::Score, 60);
  EXPECT_EQ(s.r.count("Bang"), 1u);
  EXPECT_EQ(CombatRig::plays(SFX::bang), 1);
  EXPECT_FALSE(s.body->activeSelf());
  EXPECT_TRUE(s.wreck->activeSelf());
  EXPECT_FALSE(s.picture->enabled()) << "the enemy's picture, found above the body child";
  EXPECT_FALSE(s.hull->enabled());
  EXPECT_EQ(s.r.w.find("Tank"), s.enemy);
}

INSTANTIATE_TEST_SUITE_P(Cases, Colliderr2Rams,
                         ::testing::Values(RamCase{"vulnerableShip", "Player", 8, true},
                                           RamCase{"shieldedShip", "Player", 10, false},
                                           RamCase{"somethingElse", "Untagged", 8, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Colliderr2, EveryContactRepeatsItAll) {
  RamRig s;
  s.r.step();
  Entity* ship = s.r.ship({40, 40, 0});
  s.h->onSolidContact(Contact{nullptr, ship});
  s.h->onSolidContact(Contact{nullptr, ship});
  s.r.step();
  // The body is already off and the wreck shown by now, yet the contact still pays: 3 * 60 = 180.
  s.h->onSolidContact(Contact{nullptr, ship});
  s.r.step();
  EXPECT_EQ(Variables::Score, 180);
  EXPECT_EQ(s.r.count("Bang"), 3u);
  EXPECT_EQ(CombatRig::plays(SFX::bang), 3);
  EXPECT_TRUE(s.wreck->activeSelf());
}

TEST(Colliderr2, PictureAndHullOnTheHandlersOwnEntityComeFirst) {
  RamRig s;
  auto* ownPicture = s.body->add<SpriteRenderer>();
  auto* ownHull = CombatRig::polygon(s.body, false);
  s.r.step();
  s.h->onSolidContact(Contact{nullptr, s.r.make("Rock", {40, 40, 0})});
  // The search for a picture and a hull starts at the handler's entity and goes up to the parent
  // just when it finds none there, so the enemy's own stay enabled.
  EXPECT_FALSE(ownPicture->enabled());
  EXPECT_FALSE(ownHull->enabled());
  EXPECT_TRUE(s.picture->enabled()) << "only the first one found";
  EXPECT_TRUE(s.hull->enabled());
}

TEST(Colliderr3, BurstsAndRemovesItselfWithoutScoring) {
  CombatRig r;
  // A score other than 0 shows that the handler neither adds to it nor resets it.
  Variables::Score = 9;
  Entity* e = r.make("Debris", {-2, 3, 0});
  EntityRef debris = e;
  auto* h = e->add<Colliderr3>();
  h->Bang = {"combat/bang"};
  r.step();
  h->onSolidContact(Contact{nullptr, r.ship({40, 40, 0})});
  EXPECT_TRUE(debris) << "removed at the end of the frame";
  r.step();
  EXPECT_FALSE(debris);
  ASSERT_EQ(r.count("Bang"), 1u);
  EXPECT_NEAR(r.first("Bang")->position().x, -2, 1e-4f);
  EXPECT_EQ(CombatRig::plays(SFX::bang), 1);
  EXPECT_EQ(Variables::Score, 9);
  EXPECT_TRUE(ObjectiveHelper::perfect);
}

}  // namespace
}  // namespace nh::game
