// The windowed game starting on the offscreen display: it names its renderer, takes
// the overlay option, and refuses a broken log interval with the reason; with no
// display at all it says so and stops.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace nh {
namespace {

using Proc = ProgramRun;

// One frame in a window, then quit.
Proc FirstFrame(const std::string& env, const std::string& args) {
  return RunCommand("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy NH_QUIT_AFTER_FIRST_FRAME=1 " + env + " '" +
                    NH_BINARY + "' --assets '" + NH_DEFAULT_ASSETS + "' " + args + " 2>&1");
}

// Whether some line holds every part, in order.
bool HasLine(const std::string& out, const std::vector<std::string>& parts) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    size_t at = 0;
    bool all = true;
    for (const std::string& p : parts) {
      at = line.find(p, at);
      if (at == std::string::npos) {
        all = false;
        break;
      }
      at += p.size();
    }
    if (all) return true;
  }
  return false;
}

struct StartCase {
  const char* name;
  const char* env;
  const char* args;
  std::vector<std::string> line;  // the parts of a line the run prints
};

class WindowStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(WindowStart, StartsAndSays) {
  const StartCase& c = GetParam();
  Proc p = FirstFrame(c.env, c.args);
  EXPECT_EQ(p.code, 0) << p.out;
  EXPECT_TRUE(HasLine(p.out, c.line)) << p.out;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WindowStart,
    ::testing::Values(
        // GL names its driver, so a player can tell software GL from a graphics card.
        StartCase{"GlNamesItsDriver", "", "--scene Stage1 --show-fps", {"video: opengl", " renderer on ", ", 60 Hz"}},
        StartCase{"SoftwareSaysSo", "SDL_RENDER_DRIVER=software", "--scene Stage1", {"video: software renderer, ", ", 60 Hz"}},
        // The software renderer cannot wait for the display: SDL's imitation of vsync
        // (whole-millisecond sleeps, 63 frames a second for 60 Hz) gives way to the pacer.
        StartCase{"SoftwareIsPacedNotVsynced", "SDL_RENDER_DRIVER=software", "--scene Stage1",
                  {"video: software renderer, no vsync, paced, 60 Hz"}},
        StartCase{"ABrokenLogIntervalIsRefused", "NH_FPS_LOG=often", "--scene Stage1", {"error: NH_FPS_LOG=often: expected seconds between lines"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where there is no display SDL would fall back on its offscreen driver and the game
// would play to nobody: the window says so and stops, unless a driver was chosen.
TEST(WindowStart, WithoutADisplaySaysSoAndStops) {
  const std::string none = ::testing::TempDir() + "nh_no_display";
  Proc p = RunCommand("mkdir -p '" + none + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" + none +
                      "' SDL_AUDIODRIVER=dummy NH_QUIT_AFTER_FIRST_FRAME=1 '" + NH_BINARY + "' --assets '" + NH_DEFAULT_ASSETS +
                      "' --settings '" + none + "/settings.txt' --scene Stage1 2>&1");
  EXPECT_EQ(p.code, 1) << p.out;
  EXPECT_TRUE(HasLine(p.out, {"error: no display to open the window on", "--headless", "SDL_VIDEODRIVER=offscreen"})) << p.out;
  EXPECT_FALSE(HasLine(p.out, {"first frame presented"})) << p.out;
}

// The settings and the screenshots are somewhere a player can find: --help names the folder.
TEST(WindowStart, HelpNamesTheUserDataFolder) {
  const std::string home = ::testing::TempDir() + "nh_help_data";
  Proc p = RunCommand("XDG_DATA_HOME='" + home + "' '" + NH_BINARY + "' --help 2>&1");
  EXPECT_EQ(p.code, 0) << p.out;
  EXPECT_TRUE(HasLine(p.out, {"User data folder: " + home + "/NinthHorizon/NinthHorizon/"})) << p.out;
  EXPECT_TRUE(HasLine(p.out, {"settings.txt", "screenshots"})) << p.out;
}

}  // namespace
}  // namespace nh
