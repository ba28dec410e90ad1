// Focus through the game binary: the first stage pauses when the window is really
// away, and not when it loses focus and has it back within one frame (as a window
// may while it opens).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

using json = nlohmann::json;

struct FocusCase {
  const char* name;
  std::vector<std::pair<int, bool>> focus;  // frame in Stage1, focused
  bool paused;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class StageFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(StageFocus, PausesOnlyWhenAwayAtAFramesEnd) {
  const FocusCase& c = GetParam();
  json a = json::array();
  for (auto [frame, focused] : c.focus) a.push_back({{"scene", "Stage1"}, {"frame", frame}, {"focus", focused}});
  a.push_back({{"scene", "Stage1"}, {"frame", 40}, {"dump", "@OUT@/after.json"}});
  ScenarioRun run(std::string("focus_") + c.name, "Stage1", 45, "", json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  json after = run.dump("after.json");
  ASSERT_EQ(after["scene"], "Stage1") << run.stderrText();
  EXPECT_EQ(after["timeScale"], c.paused ? 0 : 1);
  bool pauseOn = false, screen = false;
  for (auto& e : after["entities"]) {
    if (e["name"] == "PauseScreen" && e["activeInHierarchy"] == true) screen = true;
    for (auto& b : e["behaviours"])
      if (b["type"] == "PauseScript") pauseOn = b["fields"]["PauseOn"] == true;
  }
  EXPECT_EQ(pauseOn, c.paused);
  EXPECT_EQ(screen, c.paused);
}

INSTANTIATE_TEST_SUITE_P(
    Stage1, StageFocus,
    ::testing::Values(
        // The pair a window reports as it opens, in the first frame and later.
        FocusCase{"LostAndBackInTheFirstFrame", {{1, false}, {1, true}}, false},
        FocusCase{"LostAndBackInOneFrame", {{20, false}, {20, true}}, false},
        FocusCase{"LostForAFrame", {{20, false}, {21, true}}, true},
        FocusCase{"LostInTheFirstFrame", {{1, false}}, true},
        FocusCase{"LostBackAndLostAgainInOneFrame", {{20, false}, {20, true}, {20, false}}, true},
        FocusCase{"NeverLost", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nh::scenarios
