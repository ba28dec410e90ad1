// The game's debug log lines ("log: Interstitial Requested" at every menu visit) are
// for whoever asks for them with --verbose; a plain run keeps stderr to what matters.
#include <gtest/gtest.h>

#include <string>

#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

TEST(DebugLog, OnlyAVerboseRunPrintsIt) {
  struct Case {
    const char* name;
    const char* options;
    bool printed;
  };
  for (const Case& c : {Case{"plain", "", false}, Case{"verbose", "--verbose", true}}) {
    ScenarioRun run(std::string("debug_log_") + c.name, "Main", 240, c.options, R"({"actions": []})");
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.stderrText();
    const std::string err = run.stderrText();
    EXPECT_EQ(err.find("log: Interstitial Requested\n") != std::string::npos, c.printed) << c.name << ": " << err;
    if (!c.printed) {
      EXPECT_EQ(err.find("log: "), std::string::npos) << err;
    }
  }
}

}  // namespace
}  // namespace nh::scenarios
