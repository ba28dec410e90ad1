// Whole combat flows through the headless runner: the game's own templates, physics
// contacts and layer matrix, in a small arena scene built per case.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/registry.h"
#include "engine/render/renderers.h"
#include "game/common.h"
#include "game/enemies/DamageHandler.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/Variables.h"
#include "platform/headless/runner.h"

namespace nh::game {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Plays short fights in the real game and judges them by what was seen on the way and what is left
// at the end. For each ArenaCase the fixture makes a scratch directory, the test writes a copy of
// the arena scene with the case's ship layer and enemy into it, and HeadlessRunner plays it. The
// callback after each frame runs the case's own steps and fills a Seen, which the case's check
// reads after the run together with the world and the game's static counters.
const fs::path kData = fs::path(NH_SCENARIOS) / "combat_data";

// The special-weapon button, as its click does it.
void Press(World& w) {
  // Calls the handler by name on VarHandler, which must exist. The weapon that goes off depends on
  // the stocks, so the cases set one before they press.
  Registry::instance().invoke(*w.find("VarHandler"), "PlayerShooting.BombButton");
}

// What a run saw, frame by frame.
struct Seen {
  // -1 stands for "did not happen", so the checks read above 0 as "it did" and -1 as "it did not";
  // the same goes for the other frame numbers here.
  int shipGoneAt = -1;
  int enemyGoneAt = -1;
  size_t mostEffects = 0;
  bool enemyAsleepEarly = false;
  bool enemyAwakeLater = false;
  bool bossExploded = false;
  int bossMoveOnAt = -1;
  bool missileSeen = false;
  // The starting values lie beyond any real reading, so the first missile seen replaces them: very
  // low for the maximum, and 2 for the minimum of values that normally end at 1.
  float missileHighestY = -1e9f;  // world units
  float missileFaintest = 2;      // least of alpha and brightest channel over its flight
};

struct ArenaCase {
  const char* name;
  int shipLayer;
  // The test renames it to Target, the name by which the frame callback and the checks find it.
  const char* enemy;  // a template instance under the canvas
  // When set, an input script calls FireDown at frame 1; it holds no call for letting go.
  bool fire;
  int frames;
  std::function<void(World&, const Seen&)> check;
  std::function<void(World&)> atStart = nullptr;  // after the first frame: stocks, presses
  std::function<void(World&, int frame)> during = nullptr;  // after every frame
};

// Scores, stocks and the perfect flag are static and outlive a world, so they are restored before
// and after each case; otherwise one case's score would count towards the next. The directory
// carries the case's name and is emptied first, in case an aborted run left files behind.
class CombatArena : public ::testing::TestWithParam<ArenaCase> {
 protected:
  fs::path dir;
  void SetUp() override {
    std::string n = std::string("nh_combat_") + GetParam().name;
    dir = fs::temp_directory_path() / n;
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    Registry::instance().restoreStatics();
  }
  void TearDown() override {
    fs::remove_all(dir);
    Registry::instance().restoreStatics();
  }
};

TEST_P(CombatArena, Plays) {
  const ArenaCase& c = GetParam();
  json scene = json::parse(std::ifstream(kData / "scenes" / "CombatArena.json"));
  json& canvas = scene[0]["children"];
  for (json& e : canvas)
    if (e.value("name", "") == "Ship") e["layer"] = c.shipLayer;
  json enemy = json::parse(c.enemy);
  // Replaces whatever name the description has before the enemy joins the canvas.
  enemy["name"] = "Target";
  canvas.push_back(enemy);
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the runner loads it.
  std::ofstream(dir / "scenes" / "CombatArena.json") << scene.dump(1);
  if (c.fire)
    std::ofstream(dir / "input.json") << R"({"actions": [{"frame": 1, "call": "PlayerShooting.FireDown", "on": "VarHandler"}]})";

  AppOptions o;
  o.headless = true;
  o.frames = c.frames;
  o.scene = "CombatArena";
  o.dataDir = dir.string();
  o.assetDir = NH_DEFAULT_ASSETS;
  if (c.fire) o.inputFile = (dir / "input.json").string();
  HeadlessRunner runner(o);
  Seen seen;
  runner.afterFrame = [&](World& w, int frame) {
    // The case's own steps come before the observations, so what they change is already visible in
    // this frame's readings.
    if (frame == 1 && c.atStart) c.atStart(w);
    if (c.during) c.during(w, frame);
    if (w.find("BossExplosion")) seen.bossExploded = true;
    // Records only the first frame in which the boss's BossMove is enabled, so its later changes
    // do not matter.
    if (seen.bossMoveOnAt < 0)
      if (Entity* t = w.find("Target"))
        if (Component* bm = FindBehaviour(t, "BossMove"); bm && bm->enabled()) seen.bossMoveOnAt = frame;
    if (seen.shipGoneAt < 0 && !w.findWithTag("Player")) seen.shipGoneAt = frame;
    Entity* target = w.find("Target");
    // Repeated enemies count as gone only once no entity named Target is left.
    if (seen.enemyGoneAt < 0 && !target) seen.enemyGoneAt = frame;
    seen.mostEffects = std::max(seen.mostEffects, w.findAllWithTag("Effect").size());
    if (Entity* m = w.findWithTag("Missile")) {
      seen.missileSeen = true;
      seen.missileHighestY = std::max(seen.missileHighestY, m->position().y);
      if (auto* sprite = m->get<SpriteRenderer>()) {
        const Color col = sprite->color;
        // Either a low alpha or a dark colour makes the sprite hard to see, so the smaller of the
        // two counts: alpha 1 with channels 0.2, 0.6 and 0.1 gives 0.6.
        seen.missileFaintest = std::min({seen.missileFaintest, col.a, std::max({col.r, col.g, col.b})});
      }
    }
    // Both samples need a living target; if it is gone, the flags stay false and a check that
    // expects them true fails.
    if (target && frame == 30)
      if (auto* dh = target->get<DamageHandler>()) seen.enemyAsleepEarly = !dh->enabled();
    if (target && frame == 150)
      if (auto* dh = target->get<DamageHandler>()) seen.enemyAwakeLater = dh->enabled();
  };
  // Stops here if the run failed, so a check does not judge a world that was not played through.
  ASSERT_EQ(runner.run(), 0);
  c.check(runner.session().world(), seen);
}

// Ship layer 8 is the vulnerable ship and 10 the shielded one. Setting MoveBack.maxSpeed to 0
// holds an enemy where it is placed, and 60 frames make one second. Canvas positions are ten times
// world units, so a canvas x of 30 is 3 in the world.
const ArenaCase kCases[] = {
    {"shotsDownATurret", 10,
     R"({"template": "enemies/turret", "position": [40, 0], "fields": {"MoveBack.maxSpeed": 0}})", true, 240,
     [](World&, const Seen& s) {
       EXPECT_GT(s.enemyGoneAt, 0) << "four hits";
       EXPECT_EQ(Variables::Score, 250);
       EXPECT_EQ(s.shipGoneAt, -1) << "its aimed bullets pass the shielded ship";
       EXPECT_GE(s.mostEffects, 1u) << "sparks, then the explosion";
     }},
    {"bulletKillsTheVulnerableShip", 8,
     R"({"template": "enemies/bobber", "position": [30, 0], "fields": {"MoveBack.maxSpeed": 0, "UpDown.enabled": false}})",
     false, 180,
     [](World&, const Seen& s) {
       EXPECT_GT(s.shipGoneAt, 0);
       EXPECT_FALSE(ObjectiveHelper::perfect);
       EXPECT_EQ(s.enemyGoneAt, -1);
     }},
    {"bulletPassesTheShieldedShip", 10,
     R"({"template": "enemies/bobber", "position": [30, 0], "fields": {"MoveBack.maxSpeed": 0, "UpDown.enabled": false}})",
     false, 180, [](World&, const Seen& s) { EXPECT_EQ(s.shipGoneAt, -1); }},
    {"ramKillsShipAndDart", 8, R"({"template": "enemies/dart", "position": [0, 0]})", false, 150,
     [](World&, const Seen& s) {
       EXPECT_GT(s.shipGoneAt, 0);
       EXPECT_GT(s.enemyGoneAt, 0);
       EXPECT_EQ(Variables::Score, 100);
       EXPECT_FALSE(ObjectiveHelper::perfect);
     }},
    {"shieldedRamKillsOnlyTheDart", 10, R"({"template": "enemies/dart", "position": [0, 0]})", false, 150,
     [](World&, const Seen& s) {
       EXPECT_EQ(s.shipGoneAt, -1);
       EXPECT_GT(s.enemyGoneAt, 0);
       EXPECT_EQ(Variables::Score, 100);
     }},
    {"shotDownTankLeavesItsWreck", 10,
     R"({"template": "enemies/tank", "position": [40, 0], "fields": {"MoveBack.maxSpeed": 0, "DamageHandler2.health": 2}})",
     true, 240,
     [](World& w, const Seen& s) {
       EXPECT_EQ(s.enemyGoneAt, -1) << "the entity stays";
       Entity* tank = w.find("Target");
       // An ASSERT inside a lambda leaves only that lambda, which is enough here to keep the null
       // pointer from being used below.
       ASSERT_NE(tank, nullptr);
       EXPECT_TRUE(tank->findInSubtree("Wreck")->activeSelf());
       EXPECT_EQ(Variables::Score, 300) << "scored once, however many shots hit the wreck's remains";
     }},
    {"rockSparksButStays", 10,
     R"({"template": "enemies/rock", "position": [40, 0], "fields": {"MoveBack.maxSpeed": 0}})", true, 240,
     [](World&, const Seen& s) {
       EXPECT_EQ(s.enemyGoneAt, -1);
       EXPECT_EQ(Variables::Score, 0);
       EXPECT_GE(s.mostEffects, 1u);
     }},
    {"sleeperWakesThenLeavesOnTheLeft", 10, R"({"template": "enemies/dart", "position": [150, 30]})", false, 480,
     [](World&, const Seen& s) {
       // At 35 units per second the dart is at 150 - 35 * 0.5 = 132.5 after 30 frames and at 150 -
       // 35 * 2.5 = 62.5 after 150, so it must wake between the two.
       EXPECT_TRUE(s.enemyAsleepEarly) << "local x 132 at frame 30: still asleep";
       EXPECT_TRUE(s.enemyAwakeLater) << "local x 62 at frame 150";
       // From 150 to past -95 at 35 canvas units per second: 7 s.
       EXPECT_NEAR(s.enemyGoneAt, 420, 3);
       EXPECT_EQ(Variables::Score, 0);
     }},
    {"laserBombSweepsAColumn", 10,
     R"({"template": "enemies/dart", "position": [30, -30], "repeat": {"count": 3, "step": [0, 30]}, "fields": {"MoveBack.maxSpeed": 0}})",
     false, 240,
     [](World&, const Seen& s) {
       EXPECT_GT(s.enemyGoneAt, 100) << "grows first, then sweeps";
       // The three darts stand at y -30, 0 and 30 in one column and score 100 each, so a total of
       // 300 means that the sweep reached them all.
       EXPECT_EQ(Variables::Score, 300);
       EXPECT_EQ(Variables::LaserBombs, 0);
     },
     [](World& w) { Variables::LaserBombs = 1; Press(w); }},
    {"bombBlastTakesTheGroup", 10,
     R"({"template": "enemies/dart", "position": [30, -10], "repeat": {"count": 3, "step": [0, 10]}, "fields": {"MoveBack.maxSpeed": 0}})",
     false, 120,
     [](World&, const Seen& s) {
       EXPECT_GT(s.enemyGoneAt, 0);
       EXPECT_EQ(Variables::Score, 300) << "one bomb, three kills";
     },
     [](World& w) { Variables::Bombs = 1; Press(w); }},
    {"lineBombCutsAhead", 10,
     R"({"template": "enemies/dart", "position": [30, 0], "fields": {"MoveBack.maxSpeed": 0}})", false, 60,
     [](World& w, const Seen& s) {
       EXPECT_GT(s.enemyGoneAt, 0);
       EXPECT_EQ(Variables::Score, 100);
       EXPECT_NE(w.findWithTag("LineBomb"), nullptr) << "still in play after 1 s";
     },
     [](World& w) { Variables::LineBombs = 1; Press(w); }},
    {"homingMissileTurnsOntoAnEnemyOffItsLine", 10,
     R"({"template": "enemies/dart", "position": [30, 30], "fields": {"MoveBack.maxSpeed": 0}})", false, 150,
     [](World&, const Seen& s) {
       // Must come first: without a missile, missileFaintest would still be 2 and pass the
       // visibility check below.
       ASSERT_TRUE(s.missileSeen);
       EXPECT_GT(s.missileHighestY, 2.5f) << "climbed from the ship's height towards the dart 3 units above";
       EXPECT_GT(s.enemyGoneAt, 0) << "and struck it";
       EXPECT_EQ(Variables::Score, 100);
       EXPECT_EQ(Variables::HomingMissiles, 0);
       EXPECT_GE(s.missileFaintest, 0.5f) << "visible all the way";
     },
     [](World& w) { Variables::HomingMissiles = 1; Press(w); }},
    // Contacts in one frame: whatever dies first, the frame's other contacts still count.
    {"oneShotHitsBothDartsItOverlaps", 10,
     R"({"template": "enemies/dart", "position": [30, -2], "repeat": {"count": 2, "step": [0, 4]}, "fields": {"MoveBack.maxSpeed": 0}})",
     false, 60,
     [](World& w, const Seen& s) {
       // The darts sit at canvas y -2 and 2, and the shot is created between them at world x 3,
       // which is canvas x 30. It touches both at once, so being spent on one must not spare the
       // other.
       EXPECT_GT(s.enemyGoneAt, 0) << "both down";
       EXPECT_EQ(Variables::Score, 200);
       EXPECT_EQ(w.findWithTag("PlayerShot"), nullptr) << "the shot is spent";
     },
     [](World& w) { w.instantiate(TemplateRef{"shots/player_shot"}, {3, 0, 0}, 0, w.findWithTag("Canvas")); }},
    {"shipRamsTwoDartsAtOnce", 8,
     R"({"template": "enemies/dart", "position": [0, -1], "repeat": {"count": 2, "step": [0, 2]}})", false, 150,
     [](World&, const Seen& s) {
       EXPECT_GT(s.shipGoneAt, 0);
       EXPECT_GT(s.enemyGoneAt, 0) << "both rammed";
       EXPECT_EQ(Variables::Score, 200);
       EXPECT_FALSE(ObjectiveHelper::perfect);
     }},
    // The laser grows by frames, not game time: frozen, it reaches the dart but
    // kills nothing until time moves again.
    {"frozenLaserKillsOnlyOnceTimeResumes", 10,
     R"({"template": "enemies/dart", "position": [0, 0], "fields": {"MoveBack.maxSpeed": 0}})", false, 200,
     [](World&, const Seen& s) {
       EXPECT_GT(s.enemyGoneAt, 150) << "nothing dies while frozen";
       // Time starts again after frame 150 has been played, so 151 is the first frame in which the
       // dart can die, and one more is allowed.
       EXPECT_LE(s.enemyGoneAt, 152) << "then at once";
       EXPECT_EQ(Variables::Score, 100);
     },
     [](World& w) {
       // The order matters: the stock must be there for the press to use, and the press must have
       // created the laser before it can be looked up and the dart placed above it.
       Variables::LaserBombs = 1;
       Press(w);
       w.setTimeScale(0);
       Entity* laser = w.findWithTag("Laser");
       ASSERT_NE(laser, nullptr);
       w.find("Target")->setPosition(laser->position() + Vec3{0, 2, 0});  // above it, in its column
     },
     [](World& w, int frame) {
       if (frame != 150) return;
       // The score is read before time resumes, which shows that the growing laser has killed
       // nothing so far.
       EXPECT_EQ(Variables::Score, 0);
       Entity* laser = w.findWithTag("Laser");
       ASSERT_NE(laser, nullptr);
       EXPECT_GT(laser->localScale().y, 20.f) << "grown well past the dart";
       w.setTimeScale(1);
     }},
    {"bossArrivesFightsAndExplodes", 10, R"({"template": "enemies/boss", "position": [150, 0]})", true, 60 * 60,
     [](World&, const Seen& s) {
       // 15 - 5.5 world units at 2 per second, with its bobbing: about 5 s.
       EXPECT_NEAR(s.bossMoveOnAt, 5 * 60, 60);
       EXPECT_GT(s.enemyGoneAt, 0) << "80 hits";
       EXPECT_TRUE(s.bossExploded);
       EXPECT_EQ(Variables::Score, 5000);
       EXPECT_EQ(s.shipGoneAt, -1) << "shielded all along";
     }},
};

// The case name also names the scratch directory, so two cases with the same name would clash
// there as well as in the test list.
INSTANTIATE_TEST_SUITE_P(Cases, CombatArena, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::game
