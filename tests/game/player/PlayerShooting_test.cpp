/*
 * Drives the player's guns frame by frame and checks firing cadence, the special-weapon button,
 * the cannon escorts and the weapon sounds. GunsRig wires one PlayerShooting to test templates and
 * sound entities; a test then holds fire or presses the bomb button, steps the world, and counts
 * entities by tag and sounds by plays. The weapon timers and stocks are static, so tests write
 * them directly, after the rig is built. EscortRig adds hand-made escorts on top of GunsRig, while
 * the last two tests use a GameWorld with the game's own templates or scenes.
 */
#include "game/player/PlayerShooting.h"

#include <optional>
#include <vector>

#include "engine/audio/audio_system.h"
#include "game/enemies/MoveDown.h"
#include "game/enemies/MoveUp.h"
#include "game/enemies/combat_rig.h"
#include "game/game_test_support.h"
#include "game/state/Variables.h"
#include "game/weapons/CanonShoot.h"
#include "game/weapons/LineBombScript.h"

namespace nh::game {
namespace {

using testing::CombatRig;
constexpr float kDt = 1.0f / 64.0f;  // exact in binary, so the 0.25 s cadence is exact

// Holds the handler with its PlayerShooting but no ship: a test calls addShip when it wants one,
// so the shipless cases simply leave that call out.
struct GunsRig {
  CombatRig r;
  Entity* handler;
  PlayerShooting* ps;
  Entity* fire;
  Entity* bombSound;
  Entity* laserSound;
  Entity* ship = nullptr;
  GunsRig() {
    handler = r.root("VarHandler");
    ps = handler->add<PlayerShooting>();
    ps->bulletPrefab = {"combat/shot"};
    ps->Shurli = {"combat/shurli"};
    ps->LaserBomb = {"combat/laser"};
    ps->Bomb = {"combat/bomb"};
    ps->LineBomb = {"combat/linebomb"};
    ps->HomingMissile = {"combat/missile"};
    // Each weapon sound gets its own entity, so plays can be counted per weapon.
    fire = r.sound("Fire");
    bombSound = r.sound("BombLaunch");
    laserSound = r.sound("LaserLaunch");
    ps->fireSFX = fire;
    ps->bombsSFX = bombSound;
    ps->laserSFX = laserSound;
  }
  Entity* addShip(Vec3 at = {-5, 1, 0}) {
    ship = r.make("Ship", at, "Player");
    ship->setLocalScale({10, 10, 1});  // world scale 1 under the canvas, as the ship template
    return ship;
  }
  // Every step uses kDt, which makes frame counts convert exactly: 16 frames are 0.25 s and 64
  // frames are 1 s.
  void step(int n = 1) { r.step(n, kDt); }
  // Frames (1-based) in which a new entity with the tag appeared.
  std::vector<int> frames(const std::string& tag, int n) {
    // Detection compares totals before and after each step, so it relies on no entity with the tag
    // going away in the same frame that another appears.
    std::vector<int> out;
    for (int f = 1; f <= n; ++f) {
      size_t before = r.count(tag);
      step();
      if (r.count(tag) > before) out.push_back(f);
    }
    return out;
  }
};

// ---- the guns ----

struct CadenceCase {
  // The two lists hold the 1-based frames in which each kind of shot is expected; a shurlitime of
  // 0 leaves Shurli off.
  const char* name;
  bool ship;
  float shurlitime;
  std::vector<int> shots, shurliShots;
};

class PlayerShootingCadence : public ::testing::TestWithParam<CadenceCase> {};

TEST_P(PlayerShootingCadence, HoldingFire) {
  const CadenceCase& c = GetParam();
  GunsRig g;
  if (c.ship) g.addShip();
  // Time and flag are set together: the flag alone would be dropped on the next frame, as the
  // respawn test below shows.
  if (c.shurlitime > 0) {
    PlayerShooting::Shurlitime = c.shurlitime;
    PlayerShooting::ShurliOn = true;
  }
  // One call is enough. Fire counts as held until FireUp, so the shots repeat without further
  // presses.
  g.ps->FireDown();
  std::vector<int> shots, shurli;
  for (int f = 1; f <= 128; ++f) {
    // Both counts are taken before the same step, so an ordinary shot and a Shurli shot can be
    // recorded for one frame.
    size_t s0 = g.r.count("Shot"), s1 = g.r.count("ShurliShot");
    g.step();
    if (g.r.count("Shot") > s0) shots.push_back(f);
    if (g.r.count("ShurliShot") > s1) shurli.push_back(f);
  }
  EXPECT_EQ(shots, c.shots);
  EXPECT_EQ(shurli, c.shurliShots);
  EXPECT_EQ(CombatRig::plays(g.fire), int(c.shots.size())) << "one fire sound per ordinary shot, none for Shurli";
}

// The cooldown of 0.25 s is 16 frames, so shots fall on 1 + 16k. Within 128 frames k runs from 0
// to 7, and the next shot would be on frame 129.
const std::vector<int> kEveryQuarter = {1, 17, 33, 49, 65, 81, 97, 113};
// Shurli fires at half the rate, every 32 frames. With 0.6 s on the timer it lasts about 38
// frames, which covers frames 1 and 33 but not 65; 10 s outlasts the whole 128-frame run.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerShootingCadence,
    ::testing::Values(CadenceCase{"plain", true, 0, kEveryQuarter, {}},
                      CadenceCase{"withShurli", true, 10, kEveryQuarter, {1, 33, 65, 97}},
                      CadenceCase{"shurliRunsOut", true, 0.6f, kEveryQuarter, {1, 33}},
                      CadenceCase{"noShip", false, 10, {}, {}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(PlayerShooting, WithoutAShipTheCooldownKeepsRestarting) {
  GunsRig g;
  g.ps->FireDown();
  g.step(20);  // restarted on frame 17
  // Frame 17 sets the cooldown back to 0.25 s and frames 18 to 20 each take one kDt off it.
  EXPECT_FLOAT_EQ(g.ps->cooldownTimer, 0.25f - 3 * kDt);
  g.addShip();
  // 16 - 3 leaves 13 frames of cooldown, so the new ship's first shot comes on the 13th frame
  // rather than at once.
  EXPECT_EQ(g.frames("Shot", 16), (std::vector<int>{13})) << "waits out the running cooldown";
}

TEST(PlayerShooting, ShotsArePlacedFromTheShip) {
  GunsRig g;
  g.addShip({-5, 1, 0});
  // At 90 degrees the ordinary shot's forward offset of 0.5 points up, so it shows in y (1 to 1.5)
  // and leaves x at -5. Shurli has no offset, which is why its position equals the ship's.
  g.handler->setRotation(90);
  PlayerShooting::Shurlitime = 5;
  PlayerShooting::ShurliOn = true;
  g.ps->FireDown();
  g.step();
  Entity* shot = g.r.first("Shot");
  Entity* shurli = g.r.first("ShurliShot");
  ASSERT_TRUE(shot && shurli) << g.r.errors();
  EXPECT_NEAR(shot->position().x, -5, 1e-4f) << "offset turned by the handler's rotation";
  EXPECT_NEAR(shot->position().y, 1.5f, 1e-4f);
  EXPECT_NEAR(shot->rotation(), 90, 1e-4f);
  EXPECT_EQ(shot->parent(), g.r.canvas);
  EXPECT_NEAR(shurli->position().x, -5, 1e-4f) << "from the ship's centre";
  EXPECT_NEAR(shurli->position().y, 1, 1e-4f);
  EXPECT_NEAR(shurli->rotation(), 90, 1e-4f);
}

TEST(PlayerShooting, ReleasingStopsBothKindsOnTheNextFrame) {
  GunsRig g;
  g.addShip();
  PlayerShooting::Shurlitime = 5;
  PlayerShooting::ShurliOn = true;
  g.ps->FireDown();
  // By frame 40 ordinary shots have left on frames 1, 17 and 33, and Shurli on 1 and 33. The next
  // would be due on 49 and 65, well inside the 100 frames stepped after the release.
  g.step(40);
  g.ps->FireUp();
  // Counts are compared for equality, so the shots already flying must also survive the 100
  // frames.
  const size_t shots = g.r.count("Shot"), shurli = g.r.count("ShurliShot");
  g.step(100);
  EXPECT_EQ(g.r.count("Shot"), shots);
  EXPECT_EQ(g.r.count("ShurliShot"), shurli);
}

TEST(PlayerShooting, ARespawnEndsShurliOnTheNextFrame) {
  GunsRig g;
  g.addShip();
  PlayerShooting::Shurlitime = 10;
  PlayerShooting::ShurliOn = true;
  // Ten frames use up only about 0.16 s of the 10 s, so the flag must still be on here; it is the
  // zeroed timer that turns it off.
  g.step(10);
  EXPECT_TRUE(PlayerShooting::ShurliOn);
  PlayerShooting::Shurlitime = 0;  // what a spawn does
  g.step();
  EXPECT_FALSE(PlayerShooting::ShurliOn);
}

// ---- the special-weapon button ----

struct PressCase {
  // Stocks before the press, the situation, then the stocks and sound plays expected after it. The
  // order of the stock fields is also the order in which the button tries the weapons.
  const char* name;
  int laser, bombs, lines, missiles;
  bool ship, lineInPlay;
  const char* launched;  // tag of what appears, or nullptr
  int laserAfter, bombsAfter, linesAfter, missilesAfter;
  int laserSounds, bombSounds;
};

class BombButtonPriority : public ::testing::TestWithParam<PressCase> {};

TEST_P(BombButtonPriority, LaunchesTheFirstAvailableOnly) {
  const PressCase& c = GetParam();
  GunsRig g;
  if (c.ship) g.addShip();
  if (c.lineInPlay) g.ps->LineBombInstance = g.r.make("OldLine", {}, "OldLine");
  Variables::LaserBombs = c.laser;
  Variables::Bombs = c.bombs;
  Variables::LineBombs = c.lines;
  Variables::HomingMissiles = c.missiles;
  // The launch happens inside the call: everything below is read without stepping a frame.
  g.ps->BombButton();
  size_t made = 0;
  // Adding up all four tags catches a press that launches a second weapon besides the expected
  // one.
  for (const char* tag : {"Laser", "Bomb", "LineBomb", "Missile"}) {
    const size_t n = g.r.count(tag);
    made += n;
    // The tag is turned into a std::string so that the text is compared, not two pointers.
    if (c.launched && std::string(tag) == c.launched) { EXPECT_EQ(n, 1u) << tag; }
  }
  EXPECT_EQ(made, c.launched ? 1u : 0u);
  EXPECT_EQ(Variables::LaserBombs, c.laserAfter);
  EXPECT_EQ(Variables::Bombs, c.bombsAfter);
  EXPECT_EQ(Variables::LineBombs, c.linesAfter);
  EXPECT_EQ(Variables::HomingMissiles, c.missilesAfter);
  EXPECT_EQ(CombatRig::plays(g.laserSound), c.laserSounds);
  EXPECT_EQ(CombatRig::plays(g.bombSound), c.bombSounds);
}

// A stock in hand ends the search even if it cannot be used for lack of a ship: with one laser,
// three bombs and no ship, nothing is launched and both stocks stay. A line bomb already in play
// is the exception, as the press then moves on to the missiles (2 to 1) and keeps the 3 line
// bombs. Line bombs and missiles play neither of the two counted sounds.
INSTANTIATE_TEST_SUITE_P(
    Cases, BombButtonPriority,
    ::testing::Values(PressCase{"laserBeforeBombs", 2, 3, 0, 0, true, false, "Laser", 1, 3, 0, 0, 1, 0},
                      PressCase{"bomb", 0, 3, 1, 1, true, false, "Bomb", 0, 2, 1, 1, 0, 1},
                      PressCase{"lineBomb", 0, 0, 3, 2, true, false, "LineBomb", 0, 0, 2, 2, 0, 0},
                      PressCase{"lineInPlayFallsToMissile", 0, 0, 3, 2, true, true, "Missile", 0, 0, 3, 1, 0, 0},
                      PressCase{"lineInPlayNothingElse", 0, 0, 3, 0, true, true, nullptr, 0, 0, 3, 0, 0, 0},
                      PressCase{"missile", 0, 0, 0, 3, true, false, "Missile", 0, 0, 0, 2, 0, 0},
                      PressCase{"noShipKeepsLaserAndStops", 1, 3, 0, 0, false, false, nullptr, 1, 3, 0, 0, 0, 0},
                      PressCase{"noShipKeepsBombs", 0, 3, 0, 2, false, false, nullptr, 0, 3, 0, 2, 0, 0},
                      PressCase{"noShipKeepsLineBombs", 0, 0, 2, 2, false, false, nullptr, 0, 0, 2, 2, 0, 0},
                      PressCase{"noShipNoMissile", 0, 0, 0, 2, false, false, nullptr, 0, 0, 0, 2, 0, 0},
                      PressCase{"nothingLeft", 0, 0, 0, 0, true, false, nullptr, 0, 0, 0, 0, 0, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(BombButton, SpecialWeaponsAppearAheadOfTheShipUnturned) {
  GunsRig g;
  g.addShip({-5, 1, 0});
  // The turned handler tells position and rotation apart: the bomb still appears 0.5 along x, at
  // -5 + 0.5 = -4.5, yet it takes over the 90 degrees itself.
  g.handler->setRotation(90);
  Variables::Bombs = 1;
  g.ps->BombButton();
  Entity* bomb = g.r.first("Bomb");
  ASSERT_NE(bomb, nullptr);
  EXPECT_NEAR(bomb->position().x, -4.5f, 1e-4f) << "the offset is not turned";
  EXPECT_NEAR(bomb->position().y, 1, 1e-4f);
  EXPECT_NEAR(bomb->rotation(), 90, 1e-4f);
  EXPECT_EQ(bomb->parent(), g.r.canvas);
}

TEST(BombButton, LineBombRidesWithTheShipAndOneAtATime) {
  GunsRig g;
  g.addShip();
  Variables::LineBombs = 3;
  g.ps->BombButton();
  Entity* line = g.r.first("LineBomb");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->parent(), g.ship);
  EXPECT_EQ(g.ps->LineBombInstance.get(), line);
  // The offset is measured in the ship's own space, because the line bomb is its child and moves
  // with it.
  EXPECT_NEAR(line->anchoredPosition().x, 6.8f, 1e-4f);
  EXPECT_NEAR(line->anchoredPosition().y, 0, 1e-4f);
  // No missiles are in stock, so this press has nothing to fall through to; the line bombs stay at
  // 2 after the first launch took one of 3.
  g.ps->BombButton();
  EXPECT_EQ(g.r.count("LineBomb"), 1u) << "a second press is not queued";
  EXPECT_EQ(Variables::LineBombs, 2);
}

TEST(BombButton, LineBombShrinksTwoSecondsAfterLaunchAndThenANewOneCanGo) {
  GunsRig g;
  g.addShip();
  Variables::LineBombs = 3;
  g.step();
  g.ps->BombButton();
  // An EntityRef, not a raw pointer, because the entity is destroyed during the loops below and
  // the reference then tests false.
  EntityRef line = g.r.first("LineBomb");
  ASSERT_TRUE(line);
  int frames = 0;
  // 128 frames bring the 2 s to exactly 0 and the switch needs a value below zero, hence 129. The
  // limit of 400 keeps a line bomb that never ends from hanging the test.
  while (!LineBombScript::bomboff && frames < 400) { g.step(); ++frames; }
  EXPECT_EQ(frames, 129) << "2 s of game time, growth included, then below zero";
  EXPECT_LT(PlayerShooting::LineBombTime, 0);
  // The frame counter carries on from the first loop, so the check below bounds the shrinking
  // alone to 5 frames.
  while (line && frames < 400) { g.step(); ++frames; }
  EXPECT_LE(frames, 129 + 5) << "shrunk away in a few frames";
  EXPECT_FALSE(g.ps->LineBombInstance);
  // The timer is back at 2 once the line bomb is gone, ready for the next launch; it only runs
  // while one exists.
  EXPECT_FLOAT_EQ(PlayerShooting::LineBombTime, 2);
  const float kept = PlayerShooting::LineBombTime;
  g.step(30);
  EXPECT_FLOAT_EQ(PlayerShooting::LineBombTime, kept) << "no line bomb, no countdown";
  g.ps->BombButton();
  EXPECT_EQ(g.r.count("LineBomb"), 1u);
  EXPECT_EQ(Variables::LineBombs, 1);
}

// ---- the cannon escorts ----

struct EscortRig {
  // Escorts are built by hand here, so their parent, enabled state and timers start from known
  // values. The vectors keep every escort in pickup order.
  GunsRig g;
  std::vector<Entity*> up, down;
  EscortRig() {
    g.addShip({-5, 0, 0});
    g.r.movePoint({0, 0, 0});
  }
  Entity* escort(const char* tag, Vec3 local) {
    Entity* e = g.r.w.create(std::string("Escort") + tag, g.ship);
    e->setTag(tag);
    e->setLocalPosition(local);
    auto* mu = e->add<MoveUp>();
    mu->maxMovement = 50;
    mu->distance_movementStart = 1000;
    // Both movers and the gun are present from the start, with the movers disabled. Detaching only
    // flips these switches, so the tests can read which mover was chosen: MoveUp for Canon,
    // MoveDown for Canon1.
    mu->setEnabled(false);
    auto* md = e->add<MoveDown>();
    md->maxMovement = -50;
    md->distance_movementStart = 1000;
    md->setEnabled(false);
    e->add<CanonShoot>();
    return e;
  }
  void pickup() {
    up.push_back(escort("Canon", {0, 0.6f, 0}));
    down.push_back(escort("Canon1", {0, -0.6f, 0}));
    // There is one timer per tag, not per escort, so a second pickup restarts the time for the
    // pair already riding.
    PlayerShooting::CanonTime = 12;
    PlayerShooting::CanonTime1 = 12;
  }
};

TEST(PlayerShooting, EscortsDetachAfterTwelveSecondsAndGoThreeLater) {
  EscortRig s;
  s.pickup();
  Entity* up = s.up[0];
  Entity* down = s.down[0];
  // The raw pointers are for reading state while the escorts live; the references tell when they
  // have been removed.
  EntityRef upRef = up, downRef = down;
  // 768 frames take the timers from 12 to exactly 0, which does not yet release the escorts. The
  // next frame goes below zero and does.
  s.g.step(12 * 64);
  EXPECT_EQ(up->parent(), s.g.ship) << "12 s: still riding along";
  EXPECT_TRUE(up->get<CanonShoot>()->enabled());
  EXPECT_FALSE(up->get<MoveUp>()->enabled());
  const Vec3 upAt = up->position(), downAt = down->position();
  s.g.step();
  EXPECT_EQ(up->parent(), s.g.r.canvas);
  EXPECT_EQ(down->parent(), s.g.r.canvas);
  EXPECT_NEAR(up->position().x, upAt.x, 1e-4f) << "detached where it was";
  EXPECT_NEAR(up->position().y, upAt.y, 1e-4f);
  EXPECT_TRUE(up->get<MoveUp>()->enabled());
  EXPECT_FALSE(up->get<MoveDown>()->enabled());
  EXPECT_FALSE(up->get<CanonShoot>()->enabled());
  EXPECT_TRUE(down->get<MoveDown>()->enabled());
  EXPECT_FALSE(down->get<MoveUp>()->enabled());
  EXPECT_FALSE(down->get<CanonShoot>()->enabled());
  // With the frame that detached them this makes 192 frames, so the timers stand at exactly -3.
  // Removal needs a value past -3 and comes one frame later.
  s.g.step(3 * 64 - 1);
  ASSERT_TRUE(upRef) << "3 s of drifting";
  ASSERT_TRUE(downRef);
  EXPECT_GT(up->position().y, upAt.y + 2);
  EXPECT_LT(down->position().y, downAt.y - 2);
  s.g.step();
  EXPECT_FALSE(upRef);
  EXPECT_FALSE(downRef);
  s.g.step();
  EXPECT_EQ(PlayerShooting::CanonTime, 0) << "no escort: the timer reads 0";
  EXPECT_EQ(PlayerShooting::CanonTime1, 0);
}

TEST(PlayerShooting, MissingEscortZeroesItsTimer) {
  GunsRig g;
  PlayerShooting::CanonTime = 7;
  PlayerShooting::CanonTime1 = 3;
  g.step();
  EXPECT_EQ(PlayerShooting::CanonTime, 0);
  EXPECT_EQ(PlayerShooting::CanonTime1, 0);
}

TEST(PlayerShooting, SecondPairLeavesWithTheTimersOfTheLastPickup) {
  EscortRig s;
  s.pickup();
  // The first pair has used 1 s when the second pickup arrives. On its own 12 s it would leave 64
  // frames before the restarted timers run out.
  s.g.step(64);
  s.pickup();  // both timers back to 12
  std::vector<EntityRef> ups = {s.up[0], s.up[1]};
  s.g.step(12 * 64);
  EXPECT_EQ(s.up[0]->parent(), s.g.ship) << "the first pair's own 12 s do not count";
  s.g.step(2);
  // Only the first one found leaves; the one still on the ship keeps riding and firing.
  EXPECT_EQ(s.up[0]->parent(), s.g.r.canvas);
  EXPECT_EQ(s.up[1]->parent(), s.g.ship);
  EXPECT_TRUE(s.up[1]->get<CanonShoot>()->enabled());
  // Two frames below zero have already passed, and these 190 bring the timer to exactly -3.
  s.g.step(3 * 64 - 2);
  ASSERT_TRUE(ups[0] && ups[1]) << "3 s after the timers ran out";
  EXPECT_EQ(s.up[1]->parent(), s.g.ship);
  s.g.step();
  EXPECT_FALSE(ups[0]) << "the first one found goes";
  ASSERT_TRUE(ups[1]);
  EXPECT_EQ(s.up[1]->parent(), s.g.ship);
  s.g.step();
  EXPECT_FALSE(ups[1]) << "the timer is already past -3: detached and removed on the next frame";
  s.g.step();
  EXPECT_EQ(PlayerShooting::CanonTime, 0);
}

// The game's own ship, cannon pickup and escorts: two pickups a second apart give two
// pairs; the first leaves when the timers run out, the second 3 s later, when the first
// is gone. Each escort is followed from its pickup to its removal.
TEST(PlayerShooting, ShippedEscortsOfTwoPickupsLeaveOneAfterTheOther) {
  testing::GameWorld r;  // the game's own layers, so the pickups are collected by contact
  Entity* canvas = r.canvas();
  r.w.create("VarHandler")->add<PlayerShooting>();
  r.w.create("MovePoint")->setTag("MovePoint");
  Entity* ship = r.w.instantiate(TemplateRef{"player/ship"}, {-5, 0, 0}, 0, canvas);
  ASSERT_NE(ship, nullptr) << ::testing::PrintToString(r.errors());
  // An ASSERT inside this lambda leaves only the lambda, not the test.
  auto collect = [&] {
    EntityRef p = r.w.instantiate(TemplateRef{"pickups/canon"}, ship->position(), 0, canvas);
    ASSERT_TRUE(p);
    r.step(1, kDt);
    ASSERT_FALSE(p) << "collected";
  };
  collect();
  r.step(63, kDt);
  collect();
  // The loop and all the expected frames are counted from this base, so what matters is the
  // distance from the second pickup.
  const int pickedAt = 64;  // frames from the start, both pickups included
  struct Track {
    // Zero means "not seen yet", which works because the frames counted below start above zero.
    EntityRef e;
    int left = 0, gone = 0;
  };
  std::vector<Track> escorts;
  for (const char* tag : {"Canon", "Canon1"})
    for (Entity* e : r.w.findAllWithTag(tag)) {
      ASSERT_EQ(e->parent(), ship);
      escorts.push_back({e});
    }
  ASSERT_EQ(escorts.size(), 4u) << "two pairs";
  for (int f = pickedAt + 1; f <= pickedAt + 20 * 64; ++f) {
    r.step(1, kDt);
    for (Track& t : escorts) {
      Entity* e = t.e.get();
      if (!e && !t.gone) t.gone = f;
      // Leaving is noticed by the change of parent after a step, so an escort detached and removed
      // within one frame never gets a value in left.
      if (e && !t.left && e->parent() != ship) {
        t.left = f;
        EXPECT_FALSE(e->get<CanonShoot>()->enabled()) << "stops firing as it leaves";
      }
      if (e && !t.left) {
        EXPECT_TRUE(e->get<CanonShoot>()->enabled()) << "fires while it rides along";
      }
    }
  }
  EXPECT_TRUE(r.errors().empty());
  // In tag order: the first pair's "Canon", the second's, then the two "Canon1".
  const int timersOut = pickedAt + 12 * 64;  // the frame the last pickup's 12 s run out
  // Indices 0 and 2 are the first pair's escorts, and the next index is the one with the same tag
  // from the second pickup. The pair shares a timer, so their frames can be compared directly.
  for (int first : {0, 2}) {
    const Track &a = escorts[size_t(first)], &b = escorts[size_t(first) + 1];
    EXPECT_EQ(a.left, timersOut) << "the first pair leaves when the timers run out";
    EXPECT_EQ(a.gone, timersOut + 3 * 64) << "and drifts for 3 s";
    EXPECT_EQ(b.left, 0) << "the second pair was never seen detached: it went the frame it left";
    EXPECT_EQ(b.gone, a.gone + 1) << "the second pair leaves once the first is gone";
  }
}

// ---- the weapon sounds across scene changes ----

// The guns live on the persistent HUD; their sounds must too. After Stage1 the run goes
// on into Stage1 again (its own sounds and a HUD copy that stands down) or into a stage
// with no sounds at all, and every shot and launch is still heard.
struct SceneChangeCase {
  const char* name;
  const char* next;
};

class WeaponSoundsAcrossScenes : public ::testing::TestWithParam<SceneChangeCase> {};

TEST_P(WeaponSoundsAcrossScenes, ShotsAndLaunchesStillSound) {
  testing::GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("Stage1")) << ::testing::PrintToString(g.errors());
  RecordingMixer* mix = g.w.system<AudioSystem>().recording();
  ASSERT_NE(mix, nullptr);
  // Counts plays by clip name in the mixer, whichever entity made them. That matters here because
  // sound entities may be replaced by the scene change.
  auto plays = [&](const std::string& clip) {
    int n = 0;
    for (const auto& c : mix->calls()) n += c.op == "play" && c.sound == clip ? 1 : 0;
    return n;
  };
  // Held as a Ref so that the check after the scene change can tell whether this very component
  // survived.
  Ref<PlayerShooting> guns = g.w.find("VarHandler")->get<PlayerShooting>();
  guns->FireDown();
  g.step(2);
  ASSERT_GE(plays("sfx_shot"), 1) << "the first scene's shots sound";

  g.w.loadScene(GetParam().next);
  g.step();
  ASSERT_EQ(g.w.sceneName(), GetParam().next);
  ASSERT_TRUE(guns) << "the run's guns came through";
  g.step();  // a HUD copy that came with the scene has its one frame, with its own sounds
  guns->FireDown();  // the new controls' first resume lets go of fire, as every resume does
  // Forgets the first scene's shots; otherwise the check after the change could pass on sounds
  // played before it.
  mix->clearCalls();
  g.step(30);  // the new ship is in, the fire button still held
  ASSERT_NE(g.w.findWithTag("Player"), nullptr);
  EXPECT_GE(plays("sfx_shot"), 1) << "shots after the scene change";
  // The bomb is stocked and used up before the laser is added. With both in stock the first press
  // would take the laser.
  Variables::Bombs = 1;
  guns->BombButton();
  EXPECT_EQ(plays("sfx_bomb"), 1);
  Variables::LaserBombs = 1;
  guns->BombButton();
  EXPECT_EQ(plays("sfx_laser"), 1);
  EXPECT_TRUE(g.errors().empty()) << ::testing::PrintToString(g.errors());
}

INSTANTIATE_TEST_SUITE_P(Scenes, WeaponSoundsAcrossScenes,
                         ::testing::Values(SceneChangeCase{"sameStageAgain", "Stage1"},
                                           SceneChangeCase{"stageWithoutSounds", "BareStage"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::game
