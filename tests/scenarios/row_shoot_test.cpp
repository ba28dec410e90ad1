#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

size_t CountNamed(const nlohmann::json& dump, const std::string& name) {
  size_t n = 0;
  for (auto& e : dump["entities"]) n += e["name"] == name ? 1 : 0;
  return n;
}

// The ship, firing, shoots down a row of darts coming at it: the score and the
// objective count rise by the darts' values, and nothing transient is left behind.
TEST(RowShoot, FiringShipClearsARow) {
  ScenarioRun run("row_shoot", "RowShoot", 600);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  auto f0 = run.dump("f000.json"), f150 = run.dump("f150.json"), f420 = run.dump("f420.json"), end = run.dump("final.json");
  ASSERT_FALSE(end.is_null());

  EXPECT_EQ(CountWithTag(f0, "Enemy"), 5u);
  EXPECT_EQ(f0["statics"]["Variables.Score"], 0);
  EXPECT_GT(CountNamed(f150, "PlayerShot"), 0u) << "the guns are firing";

  // Five darts at 100 points each, the last two marked.
  EXPECT_EQ(f420["statics"]["Variables.Score"], 500);
  EXPECT_EQ(f420["statics"]["ObjectiveHelper.Objectivescore"], 2);
  EXPECT_EQ(f420["statics"]["Variables.Obj1"], true) << "the objective of the stage is met";
  EXPECT_EQ(CountWithTag(f420, "Enemy"), 0u);
  EXPECT_EQ(f420["statics"]["Variables.Lives"], 3) << "no dart got through";

  // Three seconds after the trigger is let go every shot, spark and explosion is gone,
  // and so is the emptied row.
  for (const char* n : {"PlayerShot", "Spark", "Explosion", "Row"}) EXPECT_EQ(CountNamed(end, n), 0u) << n;
  EXPECT_EQ(end["statics"]["Variables.Score"], 500);
}

}  // namespace
}  // namespace nh::scenarios
