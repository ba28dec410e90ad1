/*
 * Checks what a ram or a hit does to the score, the objective count, the ship and the enemy. Most
 * tests call a handler's onSolidContact, onTrigger or Die directly and then step the world,
 * because removals and deaths show only after the step; the last one lets the stepped world
 * deliver the contact itself. Results are read from the static fields of Variables and
 * ObjectiveHelper, and several checks count on these starting at zero. Entities that may be gone
 * are watched through an EntityRef, since a raw pointer would dangle.
 */
#include "game/player/Colliderr.h"

#include "engine/audio/audio_source.h"
#include "game/game_test_support.h"
#include "game/enemies/DamageHandler.h"
#include "game/player/PlayerDamageHandler.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/SFX.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::GameWorld;

// The layer decides the ship's fate: on 8 the ram kills it, on 10 it survives. So shipDies has to
// agree with shipLayer in each row.
struct RamCase {
  const char* name;
  int shipLayer;
  bool bang;
  bool objective;
  bool shipDies;
};

class ColliderrOnEnemy : public ::testing::TestWithParam<RamCase> {};

TEST_P(ColliderrOnEnemy, RamScoresCountsAndRemovesTheEnemy) {
  const RamCase& c = GetParam();
  GameWorld g;
  Entity* canvas = g.canvas();
  Entity* ship = g.w.instantiate(TemplateRef{"ship"}, {0, 0, 0}, 0, canvas);
  ship->setLayer(c.shipLayer);
  Entity* enemy = g.w.create("Enemy", canvas);
  // The handler sits on a child, as a target's does on its collision body, while the entity to be
  // removed is the parent.
  Entity* body = g.w.create("Body", enemy);
  auto* h = body->add<Colliderr>();
  h->score = 40;
  h->isObjective = c.objective;
  if (c.bang) h->Bang = {"boom"};
  g.step();
  EntityRef enemyRef(enemy), bodyRef(body), shipRef(ship);  // the entities are freed once gone
  Contact contact{ship->get<Collider>(), ship};
  h->onSolidContact(contact);
  g.step();
  EXPECT_EQ(Variables::Score, 40);
  EXPECT_EQ(ObjectiveHelper::Objectivescore, c.objective ? 1 : 0);
  EXPECT_FALSE(enemyRef) << "the parent goes, with its children";
  EXPECT_FALSE(bodyRef);
  EXPECT_EQ(bool(shipRef), !c.shipDies);
  // One explosion from the enemy's own handler, one more from the ship's death.
  int booms = int(g.w.findAllWithTag("Effect").size());
  // With a Bang and a ship on layer 8 this gives 1 + 1 = 2 effects; a silent enemy rammed on layer
  // 10 gives none.
  EXPECT_EQ(booms, (c.bang ? 1 : 0) + (c.shipDies ? 1 : 0));
  // Ramming alone does not spoil a perfect run; losing the ship does.
  EXPECT_EQ(ObjectiveHelper::perfect, !c.shipDies);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColliderrOnEnemy,
                         ::testing::Values(RamCase{"vulnerableShip", 8, true, true, true},
                                           RamCase{"shieldedShip", 10, true, true, false},
                                           RamCase{"silentEnemy", 8, false, false, true},
                                           RamCase{"silentShielded", 10, false, false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A target marked the way a content author might mark it (the fixture scene: shipped
// turrets marked on their DamageHandler, on the Colliderr of their body, on both, on
// neither) counts once however it dies: shot down, rammed, or both in one frame.
struct MarkCase {
  const char* name;
  const char* turret;
  bool shot, rammed;
  int counted;
};

class TargetMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(TargetMarks, CountOnceWhicheverWayTheTargetDies) {
  const MarkCase& c = GetParam();
  GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("TargetMarks")) << ::testing::PrintToString(g.errors());
  g.step();
  Entity* turret = g.canvas()->findPath(c.turret);
  ASSERT_NE(turret, nullptr);
  auto* dh = turret->get<DamageHandler>();
  // A turret has two handlers, one on itself and one on its collision child, and either or both
  // may carry the objective mark. They must agree that the target is counted, and counted only
  // once.
  auto* ram = turret->findPath("collision")->get<Colliderr>();
  ASSERT_TRUE(dh && ram);
  ASSERT_TRUE(dh->enabled()) << "in range, so a shot can kill it";
  EntityRef gone(turret);
  Entity* rock = g.w.create("Rock");  // a solid party that is not the ship
  // Setting the health does nothing by itself; the death follows in the step below. A ram called
  // before that step therefore falls in the same frame, with both handlers reporting one death.
  if (c.shot) dh->health = 0;         // its last hit point taken by this frame's shots
  if (c.rammed) ram->onSolidContact(Contact{nullptr, rock});
  g.step();
  EXPECT_FALSE(gone);
  EXPECT_EQ(ObjectiveHelper::Objectivescore, c.counted);
  // A shot alone and a ram alone are both worth 250, so a target scored by each handler in the
  // same frame would show as 500.
  EXPECT_EQ(Variables::Score, 250) << "scored once";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetMarks,
    ::testing::Values(MarkCase{"damageMarkShot", "OnDamage", true, false, 1},
                      MarkCase{"damageMarkRammed", "OnDamage", false, true, 1},
                      MarkCase{"ramMarkShot", "OnRam", true, false, 1},
                      MarkCase{"ramMarkRammed", "OnRam", false, true, 1},
                      MarkCase{"bothMarksShot", "OnBoth", true, false, 1},
                      MarkCase{"bothMarksRammed", "OnBoth", false, true, 1},
                      MarkCase{"bothMarksShotAndRammedInOneFrame", "OnBoth", true, true, 1},
                      MarkCase{"unmarkedRammed", "Unmarked", false, true, 0},
                      MarkCase{"unmarkedShot", "Unmarked", true, false, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Colliderr, OnTheShipRemovesItQuietly) {
  GameWorld g;
  Entity* canvas = g.canvas();
  Entity* ship = g.w.instantiate(TemplateRef{"ship"}, {0, 0, 0}, 0, canvas);
  Entity* body = ship->findInSubtree("collision");
  auto* h = body->add<Colliderr>();
  // A score other than zero makes a reset show up as well as an addition.
  Variables::Score = 10;
  Entity* wall = g.w.create("Wall", canvas);
  EntityRef shipRef(ship), wallRef(wall);
  h->onSolidContact(Contact{nullptr, wall});
  g.step();
  EXPECT_FALSE(shipRef);
  EXPECT_TRUE(wallRef);
  EXPECT_EQ(Variables::Score, 10);
  EXPECT_TRUE(g.w.findAllWithTag("Effect").empty()) << "no explosion of its own";
}

TEST(PlayerDamageHandler, TwoContactsInAFrameAreOneDeath) {
  GameWorld g;
  Entity* ship = g.w.instantiate(TemplateRef{"ship"}, {0, 0, 0}, 0, g.canvas());
  auto* dh = ship->get<PlayerDamageHandler>();
  Collider* any = ship->get<Collider>();
  g.step();
  EntityRef shipRef(ship);
  dh->onTrigger(*any);
  dh->onTrigger(*any);
  // Both contacts take their hit, so health passes below zero. The death must not depend on
  // meeting exactly 0, nor happen once per hit.
  EXPECT_EQ(dh->health, -1);
  g.step();
  EXPECT_FALSE(shipRef);
  EXPECT_EQ(g.w.findAllWithTag("Effect").size(), 1u);
  EXPECT_FALSE(ObjectiveHelper::perfect);
}

TEST(PlayerDamageHandler, AHitGivenBackInTheSameFrameKeepsTheShip) {
  GameWorld g;
  Entity* ship = g.w.instantiate(TemplateRef{"ship"}, {0, 0, 0}, 0, g.canvas());
  EntityRef shipRef(ship);
  auto* dh = ship->get<PlayerDamageHandler>();
  g.step();
  dh->onTrigger(*ship->get<Collider>());
  // The health is restored before the next step, so death has to be judged from the health found
  // in the step and not at the moment of the hit.
  dh->health += 1;  // what a pickup does
  // Several steps are taken so that a death merely put off would also be caught.
  g.step(3);
  EXPECT_TRUE(shipRef);
}

TEST(PlayerDamageHandler, RamAndHitInOneFrameExplodeOnce) {
  GameWorld g;
  Entity* ship = g.w.instantiate(TemplateRef{"ship"}, {0, 0, 0}, 0, g.canvas());
  g.step();
  auto* dh = ship->get<PlayerDamageHandler>();
  // Die is called twice with no step between, as when a ram and a hit both find the ship in one
  // frame. The second call must add no further explosion.
  dh->Die();
  dh->Die();
  g.step();
  EXPECT_EQ(g.w.findAllWithTag("Effect").size(), 1u);
}

// The shipped ship, past its invulnerability (its own ram handler on "collision"),
// rams the shipped rock. Both handlers hear the one contact; which hears it first
// follows which was made first, and the ship's own may already have queued its removal.
struct RamOrderCase {
  const char* name;
  bool rockFirst;
};

class RamOfTheVulnerableShip : public ::testing::TestWithParam<RamOrderCase> {};

TEST_P(RamOfTheVulnerableShip, OneShipExplosionWhicheverHandlerHearsFirst) {
  GameWorld g;
  Entity* canvas = g.canvas();
  Entity* bang = g.w.create("Bang");
  auto* bangSound = bang->add<AudioSource>();
  // The shared bang sound is pointed at a source owned by this test before the ship or rock
  // exists, so that its starts can be counted below.
  SFX::bang = bang;
  auto rock = [&] { return g.w.instantiate(TemplateRef{"enemies/rock"}, {0, 0, 0}, 0, canvas); };
  // Exactly one of early and late is set, which puts the rock's making either before the ship or
  // after it.
  Entity* early = GetParam().rockFirst ? rock() : nullptr;
  Entity* ship = g.w.instantiate(TemplateRef{"player/ship"}, {0, 0, 0}, 0, canvas);
  ASSERT_NE(ship, nullptr) << ::testing::PrintToString(g.errors());
  ASSERT_EQ(ship->layer(), 8);
  ship->findInSubtree("collision")->add<Colliderr>();  // what the spawner adds when the shield goes
  // By now the ship's own ram handler has been added too, so in this order both the ship and its
  // handler are older than the rock.
  Entity* late = GetParam().rockFirst ? nullptr : rock();
  EntityRef shipRef(ship), rockRef(early ? early : late);
  // Ship and rock were made at the same spot, and no handler is called by hand: the contact comes
  // from stepping the world.
  g.step(2);
  EXPECT_TRUE(g.errors().empty());
  EXPECT_FALSE(shipRef);
  EXPECT_FALSE(rockRef);
  size_t shipBooms = 0, rockBooms = 0;
  // The explosions are counted by name and not by the Effect tag, because a total of two could
  // also be two from the ship and none from the rock.
  g.w.forEach([&](Entity& e) {
    shipBooms += e.name() == "ShipExplosion" ? 1 : 0;
    rockBooms += e.name() == "Explosion" ? 1 : 0;
  });
  EXPECT_EQ(shipBooms, 1u) << "the ship explodes, once";
  EXPECT_EQ(rockBooms, 1u);
  EXPECT_EQ(bangSound->timesStarted(), 2) << "the rock's bang and the ship's";
  EXPECT_FALSE(ObjectiveHelper::perfect);
}

INSTANTIATE_TEST_SUITE_P(Orders, RamOfTheVulnerableShip,
                         ::testing::Values(RamOrderCase{"rockMadeFirst", true}, RamOrderCase{"shipMadeFirst", false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::game
