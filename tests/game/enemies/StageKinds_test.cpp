// The enemy kinds the later stages add, each doing what makes it that kind: the shipped
// templates, run in a stage-like world whose layers never touch (contacts are the
// tests' own).
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/enemies/BossMove.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/DamageHandler2.h"
#include "game/enemies/combat_rig.h"
#include "game/state/ObjectiveHelper.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// Entities that are inactive in the hierarchy are left out, so splinters or guns waiting under an
// inactive parent don't show up until they are released. The pointers go stale once an entity is
// removed, so collect again after steps that may remove some.
std::vector<Entity*> Named(World& w, const std::string& name) {
  std::vector<Entity*> out;
  w.forEach([&](Entity& e) {
    if (e.name() == name && e.activeInHierarchy()) out.push_back(&e);
  });
  return out;
}

// Entities with this name created since `seen` was last filled.
size_t NewOnes(World& w, const std::string& name, std::set<uint32_t>& seen) {
  size_t n = 0;
  // insert reports true just for an id not yet in the set, so an entity counts once however long
  // it lives. One that comes and goes between two calls is missed, hence the call after each frame
  // where volleys are counted.
  for (Entity* e : Named(w, name)) n += seen.insert(e->id()).second ? 1 : 0;
  return n;
}

TEST(StageKinds, ACarriersWreckLetsTwoSplintersLooseThatFanOutAndGo) {
  CombatRig r;
  r.ship({-6, 0, 0});
  Entity* carrier = r.w.instantiate(TemplateRef{"enemies/carrier"}, {3, 1, 0}, 0, r.canvas);
  ASSERT_NE(carrier, nullptr) << r.errors();
  r.step();
  EXPECT_TRUE(Named(r.w, "Splinter").empty()) << "the splinters ride in the bays until the carrier breaks";
  // Setting the health directly takes the place of a fatal hit; the handler acts on it in the next
  // step.
  carrier->get<DamageHandler2>()->health = 0;
  r.step();
  EXPECT_TRUE(carrier->findInSubtree("Wreck")->activeSelf()) << "the hull stays as a wreck";
  auto splinters = Named(r.w, "Splinter");
  ASSERT_EQ(splinters.size(), 2u);
  const float y0 = splinters[0]->position().y, y1 = splinters[1]->position().y;
  const float x0 = splinters[0]->position().x;
  r.step(30);
  EXPECT_LT(splinters[0]->position().x, x0 - 1.5f) << "they fly left, fast";
  const float dy0 = splinters[0]->position().y - y0, dy1 = splinters[1]->position().y - y1;
  // The product is negative only if the two moved in opposite directions, so the test needn't know
  // which of them climbs.
  EXPECT_LT(dy0 * dy1, 0.f) << "one climbs, one sinks";
  for (Entity* s : splinters) EXPECT_EQ(s->tag(), "Enemy") << "missiles and shots take them for enemies";
  r.step(60 * 7);
  EXPECT_TRUE(Named(r.w, "Splinter").empty()) << "the blast that carried them removes them once they are across";
  EXPECT_TRUE(Named(r.w, "CarrierBurst").empty());
}

TEST(StageKinds, AnArmouredWreckFiresOneLastFanOfThreeAndFallsSilent) {
  CombatRig r;
  r.ship({-4, 0, 0});
  Entity* tank = r.w.instantiate(TemplateRef{"enemies/armoured_tank"}, {2, 0, 0}, 0, r.canvas);
  ASSERT_NE(tank, nullptr) << r.errors();
  std::set<uint32_t> seen;
  r.step();
  EXPECT_EQ(NewOnes(r.w, "EnemyBullet", seen), 1u) << "the live gun fires";
  EXPECT_EQ(NewOnes(r.w, "AimedBullet", seen), 0u) << "the wreck's guns wait with the wreck";
  tank->get<DamageHandler2>()->health = 0;
  r.step(2);
  EXPECT_EQ(NewOnes(r.w, "AimedBullet", seen), 3u) << "the wreck fires its fan at once";
  std::set<float> headings;
  // Rounding to whole degrees keeps tiny float differences from counting as separate headings.
  for (Entity* b : Named(r.w, "AimedBullet")) headings.insert(std::round(b->rotation()));
  EXPECT_EQ(headings.size(), 3u) << "three ways";
  size_t aimed = 0, straight = 0;
  // The fan's bullets are already in `seen`, so these six seconds count new shots alone.
  for (int f = 0; f < 60 * 6; ++f) {
    r.step();
    aimed += NewOnes(r.w, "AimedBullet", seen);
    straight += NewOnes(r.w, "EnemyBullet", seen);
  }
  EXPECT_EQ(aimed, 0u) << "only once";
  EXPECT_EQ(straight, 0u) << "the live gun went with the body";
}

TEST(StageKinds, AnOreHaulerFleesUpAndOutOnceNearAndCountsWhenShot) {
  CombatRig r;
  r.movePoint({0, 0, 0});
  Entity* hauler = r.w.instantiate(TemplateRef{"enemies/ore_hauler"}, {9.5f, -0.5f, 0}, 0, r.canvas);
  ASSERT_NE(hauler, nullptr) << r.errors();
  r.step(30);
  EXPECT_NEAR(hauler->position().y, -0.5f, 1e-3f) << "still far: it only drifts in";
  r.step(60 * 6);
  EXPECT_GT(hauler->position().y, 6.4f) << "above the view's top edge (5)";
  EXPECT_GT(hauler->position().x, 0.f) << "it went up, not across";
  const float y = hauler->position().y;
  r.step(60);
  EXPECT_NEAR(hauler->position().y, y, 1e-3f) << "it stops rising up there";

  Entity* second = r.w.instantiate(TemplateRef{"enemies/ore_hauler"}, {6, 0, 0}, 0, r.canvas);
  r.step();
  ASSERT_TRUE(second->get<DamageHandler>()->isObjective);
  second->get<DamageHandler>()->health = 0;
  r.step();
  // The first hauler was never shot, so the count of 1 comes from the second alone: letting one
  // get away adds nothing.
  EXPECT_EQ(ObjectiveHelper::Objectivescore, 1);
}

TEST(StageKinds, AGunboatAllButStopsThenFiresSpreadsOfThree) {
  CombatRig r;
  r.movePoint({0, 0, 0});
  r.ship({-6, 2.5f, 0});
  Entity* boat = r.w.instantiate(TemplateRef{"enemies/gunboat"}, {14, 2.5f, 0}, 0, r.canvas);
  ASSERT_NE(boat, nullptr) << r.errors();
  float x = boat->position().x;
  r.step(60);
  EXPECT_NEAR(x - boat->position().x, 3.2f, 0.1f) << "coming in at 2.5 + 0.7";
  r.step(60 * 2);
  // From 14 the boat covers 3.2 in the first second and passes 7.5 about a second later, so this
  // reading, three seconds in, starts well inside the slow stretch.
  x = boat->position().x;
  r.step(60);
  EXPECT_NEAR(x - boat->position().x, 0.7f, 0.05f) << "within 7.5 of the MovePoint only the slow drift is left";
  auto bullets = Named(r.w, "AimedBullet");
  ASSERT_GE(bullets.size(), 3u);
  std::set<float> headings;
  for (Entity* b : bullets) headings.insert(std::round(b->rotation()));
  // Ship and boat share the height 2.5, so the aim stays level while the boat drifts and later
  // volleys repeat the same three headings.
  EXPECT_EQ(headings.size(), 3u) << "a fan: straight on, and 18 degrees up and down";
}

TEST(StageKinds, AWallTurretFiresItsBarrelsInPairs) {
  CombatRig r;
  r.ship({-5, 2, 0});
  Entity* turret = r.w.instantiate(TemplateRef{"enemies/wall_turret"}, {2, -3.5f, 0}, 0, r.canvas);
  ASSERT_NE(turret, nullptr) << r.errors();
  std::set<uint32_t> seen;
  std::vector<size_t> volleys;
  for (int f = 0; f < 60 * 8; ++f) {
    r.step();
    // With one frame per call, an entry is the number of shots fired in a single frame; frames
    // without shots add no entry.
    if (size_t n = NewOnes(r.w, "AimedBullet", seen)) volleys.push_back(n);
  }
  // Without this the loop below would pass on an empty list.
  ASSERT_GE(volleys.size(), 3u);
  for (size_t n : volleys) EXPECT_EQ(n, 2u) << "both barrels, the same frame";
}

TEST(StageKinds, TheStormCellsEyesFireBurstsOfThreeInLine) {
  CombatRig r;
  r.ship({-6, 0, 0});
  Entity* cell = r.w.instantiate(TemplateRef{"enemies/storm_cell"}, {5, 0, 0}, 0, r.canvas);
  ASSERT_NE(cell, nullptr) << r.errors();
  r.step();
  auto bolts = Named(r.w, "AimedBullet");
  ASSERT_EQ(bolts.size(), 6u) << "two eyes, three bolts each";
  std::set<float> xs;
  for (Entity* b : bolts) xs.insert(std::round(b->position().x * 10));
  // Tenths of a unit separate the bolts of one burst. Bolts from different eyes may share an x, so
  // six bolts need show only three values.
  EXPECT_GE(xs.size(), 3u) << "one behind the other along the line of fire";
}

TEST(StageKinds, TheMiningRigDropsRocksThatSoakUpShots) {
  CombatRig r;
  r.ship({-6, 0, 0});
  Entity* rig = r.w.instantiate(TemplateRef{"enemies/mining_rig"}, {5, 0, 0}, 0, r.canvas);
  ASSERT_NE(rig, nullptr) << r.errors();
  r.step();
  auto rocks = Named(r.w, "DroppedRock");
  ASSERT_EQ(rocks.size(), 1u);
  EXPECT_LT(rocks[0]->position().x, rig->position().x - 2.5f) << "in front of the rig";
  Collider& shot = r.striker("PlayerShot");
  // A reference that turns false once the rock is removed, which the raw pointer can't show.
  EntityRef rock = rocks[0];
  // Hands the shot straight to the rock's behaviours, since the fixture's layers keep real
  // contacts from happening. The cast skips components that aren't behaviours.
  for (auto& c : rocks[0]->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->onTrigger(shot);
  r.step(60);
  EXPECT_TRUE(rock) << "shots only spark on it";
  r.step(60 * 12);
  EXPECT_FALSE(rock) << "it drifts off and goes";
}

}  // namespace
}  // namespace nh::game
