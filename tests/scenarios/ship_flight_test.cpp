/*
 * Plays one scripted 340-frame run of the game binary in its own process, then judges it only from
 * the JSON dumps taken at four moments, comparing lives, layer, position and entity id between
 * them.
 */
#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

// The ship flies in behind its shield, is steered to the top edge, flies into enemy
// fire once vulnerable, and the next ship comes.
TEST(ShipFlight, FlyInSteerDieRespawn) {
  ScenarioRun run("ship_flight", "ShipFlight", 340);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();

  // A missing file reads as null, which the check on the last dump catches.
  auto f0 = run.dump("f000.json"), f30 = run.dump("f030.json"), f200 = run.dump("f200.json"), f340 = run.dump("f340.json");
  ASSERT_FALSE(f340.is_null());
  EXPECT_EQ(f0["statics"]["Variables.Lives"], 4);
  EXPECT_EQ(EntityWithTag(f0, "Player"), nullptr) << "no ship before the first frame";

  const auto* ship30 = EntityWithTag(f30, "Player");
  ASSERT_NE(ship30, nullptr);
  // Lives drops as each ship appears: 4 before the first, 3 while it flies, 2 with the second.
  EXPECT_EQ(f30["statics"]["Variables.Lives"], 3);
  EXPECT_EQ((*ship30)["layer"], 10) << "invulnerable behind its shield";
  EXPECT_GT((*ship30)["position"][0].get<float>(), -10.f) << "flying in";
  EXPECT_NE(EntityWithTag(f30, "shield"), nullptr);

  // Points into f200, which must outlive the id comparison below.
  const auto* ship200 = EntityWithTag(f200, "Player");
  ASSERT_NE(ship200, nullptr);
  EXPECT_EQ(f200["statics"]["Variables.Lives"], 3);
  EXPECT_EQ((*ship200)["layer"], 8);
  EXPECT_EQ(EntityWithTag(f200, "shield"), nullptr) << "the shield is down";
  EXPECT_NEAR((*ship200)["position"][1].get<float>(), 5 - 0.4, 1e-4) << "clamped at the top edge";

  const auto* ship340 = EntityWithTag(f340, "Player");
  ASSERT_NE(ship340, nullptr) << "the next ship came";
  EXPECT_EQ(f340["statics"]["Variables.Lives"], 2);
  EXPECT_EQ((*ship340)["layer"], 10);
  // A new id shows a second entity, not the first ship shielded again.
  EXPECT_NE((*ship340)["id"], (*ship200)["id"]);
  EXPECT_EQ(f340["statics"]["ObjectiveHelper.perfect"], false);
}

}  // namespace
}  // namespace nh::scenarios
