/*
 * Sends a ship into power-ups by calling the trigger hooks directly and checks what each tag
 * grants. A contact costs a hit point through PlayerDamageHandler; Pickup recognises the tag,
 * gives the point back, updates static counters and timers, starts the shared sound and removes an
 * entity with that tag. The tests step the world before looking for what is gone. Taking one kind
 * of weapon clears the stocks of the others, and only laser bombs add to what is already held.
 */
#include "game/weapons/Pickup.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "game/game_test_support.h"
#include "game/player/PlayerDamageHandler.h"
#include "game/player/PlayerShooting.h"
#include "game/state/SFX.h"
#include "game/state/Variables.h"
#include "game/weapons/PickupCollide.h"

namespace nh::game {
namespace {

using testing::GameWorld;

// A ship with its hit points and its collector, and the shared pickup sound.
struct ShipRig {
  GameWorld g;
  Entity* ship = nullptr;
  PlayerDamageHandler* damage = nullptr;
  Pickup* pickup = nullptr;
  Collider* shipCollider = nullptr;
  AudioSource* sound = nullptr;

  ShipRig() {
    Entity* canvas = g.canvas();
    ship = g.w.create("Ship", canvas);
    ship->setTag("Player");
    // The offset of -50 and the scale of 10 make local and world coordinates differ, so escort
    // offsets checked in local space cannot pass by being world positions.
    ship->setLocalPosition({-50, 0, 0});
    ship->setLocalScale({10, 10, 1});
    shipCollider = ship->add<Collider>();
    shipCollider->trigger = true;
    damage = ship->add<PlayerDamageHandler>();
    pickup = ship->add<Pickup>();
    pickup->Canon = {"escort_up"};
    pickup->Canon1 = {"escort_down"};
    Entity* s = g.w.create("PickupSound");
    sound = s->add<AudioSource>();
    // The shared sound points at this rig's own source, so timesStarted() counts the pickups
    // collected here.
    SFX::pickup = s;
  }

  Entity* spawn(const std::string& tag, const std::string& name = "Power") {
    Entity* p = g.w.create(name, g.canvas());
    p->setTag(tag);
    p->add<Collider>()->trigger = true;
    p->add<PickupCollide>();
    return p;
  }

  // What the physics delivers for one overlap: every behaviour on either side gets the hook.
  void touch(Entity* p) {
    // All three hooks run before any world step, so the hit point taken by damage is restored by
    // pickup before the ship can go at 0.
    Collider& other = *p->get<Collider>();
    damage->onTrigger(other);
    pickup->onTrigger(other);
    p->get<PickupCollide>()->onTrigger(*shipCollider);
  }

  // Counts direct children only, so an escort created anywhere else than right under the ship is
  // missed.
  int escorts(const std::string& tag) const {
    int n = 0;
    for (Entity* c : ship->children()) n += c->compareTag(tag) ? 1 : 0;
    return n;
  }
};

// One snapshot of the counters and timers a pickup may change, used both as the state before and
// as the expected state after. The tables fill it by position: laser, bomb, line and homing
// stocks, Shurli time and flag, the two escort timers, line bomb time, lives.
struct Stocks {
  int laser, bombs, line, homing;
  float shurlitime;
  bool shurliOn;
  float canon, canon1, lineBombTime;
  int lives;
};

// These are statics that outlive a rig, so every field is written to give each case the same
// start.
void SetRunState(const Stocks& s) {
  Variables::LaserBombs = s.laser;
  Variables::Bombs = s.bombs;
  Variables::LineBombs = s.line;
  Variables::HomingMissiles = s.homing;
  PlayerShooting::Shurlitime = s.shurlitime;
  PlayerShooting::ShurliOn = s.shurliOn;
  PlayerShooting::CanonTime = s.canon;
  PlayerShooting::CanonTime1 = s.canon1;
  PlayerShooting::LineBombTime = s.lineBombTime;
  Variables::Lives = s.lives;
}

// Held before every case: a bit of everything, Shurli time left but the flag down so
// that only the Shurli pickup can raise it.
constexpr Stocks kBefore{2, 1, 1, 2, 5, false, 4, 4, 0.5f, 2};

struct KindCase {
  const char* name;
  const char* tag;
  Stocks after;
  int escortPairs;
  bool collected;
};

class PickupKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PickupKinds, GrantsItsEffectGivesTheHitPointBackAndGoes) {
  const KindCase& c = GetParam();
  ShipRig r;
  SetRunState(kBefore);
  const int scoreBefore = Variables::Score;
  Entity* p = r.spawn(c.tag);
  r.touch(p);

  const Stocks& e = c.after;
  EXPECT_EQ(Variables::LaserBombs, e.laser);
  EXPECT_EQ(Variables::Bombs, e.bombs);
  EXPECT_EQ(Variables::LineBombs, e.line);
  EXPECT_EQ(Variables::HomingMissiles, e.homing);
  EXPECT_EQ(PlayerShooting::Shurlitime, e.shurlitime);
  EXPECT_EQ(PlayerShooting::ShurliOn, e.shurliOn);
  EXPECT_EQ(PlayerShooting::CanonTime, e.canon);
  EXPECT_EQ(PlayerShooting::CanonTime1, e.canon1);
  EXPECT_EQ(PlayerShooting::LineBombTime, e.lineBombTime);
  EXPECT_EQ(Variables::Lives, e.lives);
  EXPECT_EQ(Variables::Score, scoreBefore);
  EXPECT_EQ(r.escorts("Canon"), c.escortPairs);
  EXPECT_EQ(r.escorts("Canon1"), c.escortPairs);
  EXPECT_EQ(r.sound->timesStarted(), c.collected ? 1 : 0);
  // The contact takes the ship's single hit point and a recognised pickup adds it back, so 1 means
  // collected and 0 an ordinary hit.
  EXPECT_EQ(r.damage->health, c.collected ? 1 : 0) << "the contact's hit point comes back";

  r.g.step();
  EXPECT_EQ(r.g.w.find("Power") == nullptr, c.collected);
  // With 0 hit points the ship is gone after this step, while the entity it touched stays in the
  // world.
  EXPECT_EQ(r.g.w.findWithTag("Player") != nullptr, c.collected) << "collecting never kills the ship";
}

// Starting from kBefore, a weapon pickup clears the other stocks and the Shurli time. Laser goes
// from 2 to 3 by adding, while Bombs goes from 1 to 3 because it is set. Life changes only the
// lives. Canon clears every stock and sets both escort timers to 12; LineBomb and Shurli set their
// own times to 2 and 10.
INSTANTIATE_TEST_SUITE_P(
    Tags, PickupKinds,
    ::testing::Values(
        KindCase{"Laser", "LaserPickup", {3, 0, 0, 0, 0, false, 4, 4, 0.5f, 2}, 0, true},
        KindCase{"Bombs", "BombsPickup", {0, 3, 0, 0, 0, false, 4, 4, 0.5f, 2}, 0, true},
        KindCase{"Life", "LifePickup", {2, 1, 1, 2, 5, false, 4, 4, 0.5f, 3}, 0, true},
        KindCase{"Canon", "CanonPickup", {0, 0, 0, 0, 0, false, 12, 12, 0.5f, 2}, 1, true},
        KindCase{"LineBomb", "LineBombPickup", {0, 0, 3, 0, 0, false, 4, 4, 2, 2}, 0, true},
        KindCase{"Homing", "HMPickup", {0, 0, 0, 3, 0, false, 4, 4, 0.5f, 2}, 0, true},
        KindCase{"Shurli", "ShurliPickup", {0, 0, 0, 0, 10, true, 4, 4, 0.5f, 2}, 0, true},
        // Tags compare exactly: anything else is an ordinary contact and costs the hit point.
        KindCase{"WrongCase", "laserPickup", kBefore, 0, false},
        KindCase{"Enemy", "Enemy", kBefore, 0, false},
        KindCase{"Untagged", "Untagged", kBefore, 0, false}),
    [](const auto& i) { return std::string(i.param.name); });

struct SequenceCase {
  const char* name;
  std::vector<const char*> tags;
  int laser, bombs, homing;
};

class PickupSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PickupSequences, LaserBombsAddUpOthersAreSet) {
  const SequenceCase& c = GetParam();
  ShipRig r;
  for (const char* t : c.tags) {
    r.touch(r.spawn(t));
    // The step removes the collected pickup, so the next search by tag meets the new spawn.
    r.g.step();
  }
  EXPECT_EQ(Variables::LaserBombs, c.laser);
  EXPECT_EQ(Variables::Bombs, c.bombs);
  EXPECT_EQ(Variables::HomingMissiles, c.homing);
}

// Counts start from 0 here. Two lasers give 2 and five give 5, whereas a second Bombs leaves 3.
// Changing the weapon kind drops the earlier stock, and Life leaves it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickupSequences,
    ::testing::Values(SequenceCase{"twoLasers", {"LaserPickup", "LaserPickup"}, 2, 0, 0},
                      SequenceCase{"fiveLasersNoLimit", {"LaserPickup", "LaserPickup", "LaserPickup", "LaserPickup", "LaserPickup"}, 5, 0, 0},
                      SequenceCase{"laserAfterBombs", {"BombsPickup", "LaserPickup"}, 1, 0, 0},
                      SequenceCase{"bombsTwiceStaysThree", {"BombsPickup", "BombsPickup"}, 0, 3, 0},
                      SequenceCase{"bombsAfterHoming", {"HMPickup", "BombsPickup"}, 0, 3, 0},
                      SequenceCase{"lifeKeepsStocks", {"HMPickup", "LifePickup"}, 0, 0, 3}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Pickup, LifeStopsAtThreeReserveShips) {
  // Pairs of lives before and after. One is added only below 3, and a count of 4 is left alone
  // rather than cut down to 3. The sound and the removal happen even when no life is added.
  const std::pair<int, int> cases[] = {{-1, 0}, {0, 1}, {2, 3}, {3, 3}, {4, 4}};
  for (auto [before, after] : cases) {
    SCOPED_TRACE(before);
    ShipRig r;
    Variables::Lives = before;
    Entity* p = r.spawn("LifePickup");
    r.touch(p);
    EXPECT_EQ(Variables::Lives, after);
    EXPECT_EQ(r.sound->timesStarted(), 1);
    r.g.step();
    EXPECT_EQ(r.g.w.find("Power"), nullptr);
  }
}

TEST(Pickup, CanonEscortsAreChildrenAtTheirTemplatePlacement) {
  ShipRig r;
  r.touch(r.spawn("CanonPickup"));
  ASSERT_EQ(r.escorts("Canon"), 1);
  Entity* up = r.ship->findInSubtree("EscortUp");
  Entity* down = r.ship->findInSubtree("EscortDown");
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(up->parent(), r.ship);
  EXPECT_EQ(up->localPosition(), Vec3(0, 6, 0));
  EXPECT_EQ(down->localPosition(), Vec3(0, -6, 0));
  // The first escort is made before the second.
  auto& kids = r.ship->children();
  // Both escorts sit in the same child list, so comparing their positions in it gives the order of
  // creation.
  auto iu = std::find(kids.begin(), kids.end(), up), id = std::find(kids.begin(), kids.end(), down);
  EXPECT_LT(iu, id);
}

TEST(Pickup, SecondCanonPickupAddsAPairAndRestartsBothTimers) {
  ShipRig r;
  r.touch(r.spawn("CanonPickup"));
  r.g.step();
  // Unequal leftovers show that both timers are set to 12 and not extended: adding would give 15
  // and 13.
  PlayerShooting::CanonTime = 3;
  PlayerShooting::CanonTime1 = 1;
  r.touch(r.spawn("CanonPickup"));
  EXPECT_EQ(r.escorts("Canon"), 2);
  EXPECT_EQ(r.escorts("Canon1"), 2);
  EXPECT_EQ(PlayerShooting::CanonTime, 12);
  EXPECT_EQ(PlayerShooting::CanonTime1, 12);
}

TEST(Pickup, WeaponPickupsLeaveTheEscortsAlone) {
  ShipRig r;
  r.touch(r.spawn("CanonPickup"));
  r.g.step();
  PlayerShooting::CanonTime = 7;
  r.touch(r.spawn("BombsPickup"));
  r.g.step();
  EXPECT_EQ(r.escorts("Canon"), 1);
  EXPECT_EQ(PlayerShooting::CanonTime, 7);
}

TEST(Pickup, TheFirstActiveOneOfTheKindIsRemovedNotNecessarilyTheOneTouched) {
  ShipRig r;
  Entity* first = r.spawn("LaserPickup", "First");
  Entity* touched = r.spawn("LaserPickup", "Touched");
  // Pickup searches for an entity by tag instead of taking the touched collider's own, so the
  // earlier spawn goes and the touched one stays. The stock still rises only once.
  r.touch(touched);
  r.g.step();
  EXPECT_EQ(r.g.w.find("First"), nullptr);
  EXPECT_NE(r.g.w.find("Touched"), nullptr);
  EXPECT_EQ(Variables::LaserBombs, 1);
  (void)first;
}

TEST(Pickup, AnInactivePickupOfTheKindIsPassedOver) {
  ShipRig r;
  // Spawned before the touched one, so it would be the first match if inactive entities counted.
  Entity* dormant = r.spawn("HMPickup", "Dormant");
  dormant->setActive(false);
  Entity* other = r.spawn("BombsPickup", "OtherKind");
  Entity* touched = r.spawn("HMPickup", "Touched");
  r.touch(touched);
  r.g.step();
  EXPECT_EQ(r.g.w.find("Touched"), nullptr);
  EXPECT_TRUE(dormant->alive());
  EXPECT_NE(r.g.w.find("OtherKind"), nullptr) << "only the pickup's own tag is removed";
  (void)other;
}

TEST(Pickup, WithoutAShipHandlerTheEffectStillApplies) {
  GameWorld g;
  // The holder has no PlayerDamageHandler to return a hit point to. The power-up has no
  // PickupCollide either, which shows that Pickup removes it by itself.
  Entity* holder = g.w.create("Holder");
  auto* pk = holder->add<Pickup>();
  Entity* p = g.w.create("Power");
  p->setTag("HMPickup");
  pk->onTrigger(*p->add<Collider>());
  EXPECT_EQ(Variables::HomingMissiles, 3);
  g.step();
  EXPECT_EQ(g.w.find("Power"), nullptr);
}

// The game's own pickup templates: tagged for their kind, a trigger to fly into,
// and collected by the ship like any other.
struct TemplateCase {
  const char* path;
  const char* tag;
};

class PickupTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(PickupTemplates, CarriesItsTagAndATriggerAndIsCollected) {
  const TemplateCase& c = GetParam();
  ShipRig r;
  Entity* p = r.g.w.instantiate(TemplateRef{c.path}, {3, 0, 0}, 0, r.g.canvas());
  ASSERT_NE(p, nullptr) << ::testing::PrintToString(r.g.errors());
  EXPECT_TRUE(r.g.errors().empty());
  EXPECT_EQ(p->tag(), c.tag);
  ASSERT_NE(p->get<Collider>(), nullptr);
  EXPECT_TRUE(p->get<Collider>()->trigger);
  EXPECT_NE(p->get<PickupCollide>(), nullptr);
  // The plain pointer must not be used once the entity is destroyed, so the ref, which then turns
  // false, is checked after the step.
  EntityRef ref = p;
  r.touch(p);
  EXPECT_EQ(r.sound->timesStarted(), 1);
  r.g.step();
  EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Assets, PickupTemplates,
                         ::testing::Values(TemplateCase{"pickups/laser", "LaserPickup"},
                                           TemplateCase{"pickups/bombs", "BombsPickup"},
                                           TemplateCase{"pickups/life", "LifePickup"},
                                           TemplateCase{"pickups/canon", "CanonPickup"},
                                           TemplateCase{"pickups/linebomb", "LineBombPickup"},
                                           TemplateCase{"pickups/homing", "HMPickup"},
                                           TemplateCase{"pickups/shurli", "ShurliPickup"}),
                         [](const auto& i) {
                           // Test names may hold only letters, digits and underscores, so
                           // pickups/laser becomes laser.
                           std::string n = i.param.path;
                           return n.substr(n.find('/') + 1);
                         });

}  // namespace
}  // namespace nh::game
