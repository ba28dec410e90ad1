// The stage objective as a player follows it, through the shipped scenes: the HUD count
// of marked targets and its flash, the brackets on the targets, the intro cards' count,
// the results' met or missed and the ending's list of missed stages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/render/effects.h"
#include "engine/ui/ui.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/MoveBack.h"
#include "game/flow/PostStage.h"
#include "game/game_test_support.h"
#include "game/player/PlayerShooting.h"
#include "game/player/PlayerSpawner.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/TargetMarker.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

// The shipped assets alone, on the fixed step, every static reset before and after.
struct Shipped : testing::GameWorld {
  Shipped() : GameWorld({NH_DEFAULT_ASSETS}) {}
  Text* label(const std::string& path) {
    Entity* e = w.find(path.substr(0, path.find('/')));
    if (e && path.find('/') != std::string::npos) e = e->findPath(path.substr(path.find('/') + 1));
    return e ? e->get<Text>() : nullptr;
  }
};

// How a target is brought down in the stage (or not), and whether the count is to go up.
struct DeathCase {
  const char* name;
  bool marked;  // a marked fuel pod, or an unmarked dart
  std::function<void(World&, Entity& target, Entity& ship)> bringDown;
  bool counts;
};

class ObjectiveCounter : public ::testing::TestWithParam<DeathCase> {};

// Stage2's first fuel pod (or its first dart), stopped and put in front of the shielded ship
// early in the stage, before the waves arrive; then shot, bombed, rammed or let go.
TEST_P(ObjectiveCounter, CountsEveryWayAMarkedTargetDiesAndNothingElse) {
  const DeathCase& c = GetParam();
  Shipped g;
  World& w = g.w;
  ASSERT_TRUE(w.loadSceneNow("Stage2")) << ::testing::PrintToString(w.takeErrors());
  w.find("Spawner")->get<PlayerSpawner>()->invulnPeriod = 1e6f;
  g.step(90);  // the ship has flown in
  Entity* ship = w.findWithTag("Player");
  ASSERT_NE(ship, nullptr);
  Text* count = g.label("Objective/Count");
  ASSERT_NE(count, nullptr) << "the stage shows its objective on the HUD";
  EXPECT_EQ(count->text, "\u25C6 0/6");

  Entity* target = nullptr;
  for (DamageHandler* dh : w.findAllOfType<DamageHandler>(true)) {
    const bool marked = DamageHandler::MarkedObjective(dh->entity());
    if (marked == c.marked && (marked || dh->entity().name() == "Dart")) {
      target = &dh->entity();
      break;
    }
  }
  ASSERT_NE(target, nullptr);
  if (auto* mb = target->get<MoveBack>()) mb->maxSpeed = 0;
  EntityRef gone(target);
  c.bringDown(w, *target, *ship);
  for (int f = 0; f < 360 && gone; ++f) g.step();
  EXPECT_FALSE(gone) << "the target went";
  g.step(2);
  EXPECT_EQ(ObjectiveHelper::Objectivescore, c.counts ? 1 : 0);
  EXPECT_EQ(count->text, c.counts ? "\u25C6 1/6" : "\u25C6 0/6");
  auto* flash = w.find("Objective")->findPath("Count")->get<Tween>();
  ASSERT_NE(flash, nullptr);
  if (c.counts) {
    EXPECT_TRUE(flash->playing()) << "the count flashes as the target dies";
    EXPECT_GT(count->color.b, 0.5f) << "lit white, away from the objective's yellow";
    g.step(60);
    EXPECT_FALSE(flash->playing());
    EXPECT_LT(count->color.b, 0.1f) << "back to yellow";
  } else {
    EXPECT_FALSE(flash->played());
  }
}

void Ahead(Entity& target, const Entity& ship, float dx) {
  target.setPosition({ship.position().x + dx, ship.position().y, target.position().z});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ObjectiveCounter,
    ::testing::Values(
        DeathCase{"markedShotDown", true,
                  [](World& w, Entity& t, Entity& ship) {
                    Ahead(t, ship, 4);
                    w.find("VarHandler")->get<PlayerShooting>()->FireDown();
                  },
                  true},
        DeathCase{"markedBombed", true,
                  [](World& w, Entity& t, Entity& ship) {
                    Ahead(t, ship, 3);
                    t.get<DamageHandler>()->health = 1;  // the blast takes its last hit point
                    Variables::Bombs = 1;
                    w.find("VarHandler")->get<PlayerShooting>()->BombButton();
                  },
                  true},
        DeathCase{"markedRammed", true, [](World&, Entity& t, Entity& ship) { Ahead(t, ship, 0); }, true},
        DeathCase{"unmarkedShotDown", false,
                  [](World& w, Entity& t, Entity& ship) {
                    Ahead(t, ship, 4);
                    w.find("VarHandler")->get<PlayerShooting>()->FireDown();
                  },
                  false},
        DeathCase{"markedLetGo", true,
                  [](World& w, Entity& t, Entity&) {
                    // Past the left edge, where the clean-up takes what got away.
                    t.setPosition({-w.cameraHalfWidth() - 1.5f, 3, t.position().z});
                    t.get<MoveBack>()->maxSpeed = 1.5f;
                  },
                  false}),
    [](const auto& i) { return std::string(i.param.name); });

// Every stage puts its brackets on each marked target, and its intro card asks for the
// number its objective counter needs, of the number it places.
TEST(StageObjectives, TheCardNamesTheCountTheStageAsksForAndPlaces) {
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE("Stage" + std::to_string(n));
    Shipped g;
    World& w = g.w;
    ASSERT_TRUE(w.loadSceneNow("Stage" + std::to_string(n)));
    g.step();
    int placed = 0, bracketed = 0;
    for (DamageHandler* dh : w.findAllOfType<DamageHandler>(true)) {
      if (!DamageHandler::MarkedObjective(dh->entity())) continue;
      ++placed;
      for (Entity* ch : dh->entity().children()) bracketed += ch->get<TargetMarker>() ? 1 : 0;
    }
    auto helpers = w.findAllOfType<ObjectiveHelper>();
    ASSERT_EQ(helpers.size(), 1u);
    const int need = helpers[0]->TotalStageObj;
    EXPECT_EQ(bracketed, placed);
    EXPECT_GT(need, 0);
    EXPECT_LE(need, placed) << "the stage places enough targets to meet its objective";
    Text* count = g.label("Objective/Count");
    ASSERT_NE(count, nullptr) << "the stage shows its objective on the HUD";
    EXPECT_EQ(count->text, "\u25C6 0/" + std::to_string(need));

    ASSERT_TRUE(w.loadSceneNow("PreStage" + std::to_string(n)));
    const std::string line = w.find("CardCanvas")->findPath("Card/Line2")->get<Text>()->text;
    const std::string want = need == placed ? "all " + std::to_string(placed)
                                            : std::to_string(need) + " of the " + std::to_string(placed);
    EXPECT_NE(line.find(want), std::string::npos) << line;
  }
}

// The results say whether the stage's objective was met, with its count.
struct ResultCase {
  const char* name;
  bool met;
  int count;
  const char* line;
  Color colour;
};

class ObjectiveResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ObjectiveResult, TheResultsSayMetOrMissed) {
  const ResultCase& c = GetParam();
  Shipped g;
  Variables::Obj3 = c.met;
  ObjectiveHelper::Objectivescore = c.count;
  ObjectiveHelper::Needed = 6;
  ASSERT_TRUE(g.w.loadSceneNow("Results3"));
  g.step(60);
  Text* t = g.label("ResultsCanvas/ObjectiveResult");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, c.line);
  EXPECT_EQ(t->color.r, c.colour.r);
  EXPECT_EQ(t->color.g, c.colour.g);
  EXPECT_GT(t->drawColor().a, 0.5f) << "shown with the other texts";
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectiveResult,
                         ::testing::Values(ResultCase{"met", true, 6, "OBJECTIVE MET   \u25C6 6/6", PostStage::kEarned},
                                           ResultCase{"metBeyond", true, 8, "OBJECTIVE MET   \u25C6 6/6", PostStage::kEarned},
                                           ResultCase{"missed", false, 4, "OBJECTIVE MISSED   \u25C6 4/6",
                                                      PostStage::kMissed}),
                         [](const auto& i) { return std::string(i.param.name); });

// The ending names the stages whose objective the run missed.
struct EndingCase {
  const char* name;
  std::vector<int> missed;
  const char* line;
};

class EndingMissed : public ::testing::TestWithParam<EndingCase> {};

TEST_P(EndingMissed, TheEndingNamesTheStagesMissed) {
  const EndingCase& c = GetParam();
  Shipped g;
  for (int i = 1; i <= 8; ++i) *Variables::ObjFlag(i) = true;
  for (int i : c.missed) *Variables::ObjFlag(i) = false;
  ASSERT_TRUE(g.w.loadSceneNow("PreStage9"));
  g.step(60);
  Text* outro = g.label("CardCanvas/Outro");
  ASSERT_NE(outro, nullptr);
  const std::string& text = outro->text;
  EXPECT_EQ(text.rfind("THE SIGNAL IS LOST", 0), 0u) << "the ending's own text comes first";
  ASSERT_GE(text.size(), std::string(c.line).size());
  EXPECT_EQ(text.substr(text.size() - std::string(c.line).size()), c.line) << text;
  EXPECT_EQ(text.find("missed"), text.rfind("missed")) << "said once";
}

INSTANTIATE_TEST_SUITE_P(Cases, EndingMissed,
                         ::testing::Values(EndingCase{"one", {5}, "\n\nObjective missed: stage 5"},
                                           EndingCase{"two", {2, 7}, "\n\nObjectives missed: stages 2 and 7"},
                                           EndingCase{"many", {1, 3, 4, 8}, "\n\nObjectives missed: stages 1, 3, 4 and 8"},
                                           EndingCase{"all", {1, 2, 3, 4, 5, 6, 7, 8},
                                                      "\n\nObjectives missed: stages 1, 2, 3, 4, 5, 6, 7 and 8"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::game
