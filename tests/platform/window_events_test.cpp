// The window's own handling of what the system tells it, one frame in a window on the
// offscreen driver with events queued before it: focus that comes and goes as the
// window opens, a real absence, and F12's screenshot of a wide window.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/runner.h"
#include "platform/sdl/sdl_app.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event KeyDown(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = k;
  return e;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A window's first frame with `events` waiting in SDL's queue, recorded; its folder
// also stands for the user data folder.
struct WindowRun {
  fs::path dir;
  int code = -1;
  AppOptions opts;

  // `later` is queued from another thread a second after the run has started (its
  // recording is open), when a window sent to the background is waiting for events.
  WindowRun(const std::string& name, const std::vector<SDL_Event>& events, int w = 1280, int h = 720,
            const std::vector<SDL_Event>& later = {}) {
    dir = fs::temp_directory_path() / ("nh_window_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("NH_QUIT_AFTER_FIRST_FRAME", "1", 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    opts.scene = "Stage1";
    opts.assetDir = NH_DEFAULT_ASSETS;
    opts.ads = "none";
    opts.windowW = w;
    opts.windowH = h;
    opts.settingsFile = (dir / "settings.txt").string();
    opts.recordFile = (dir / "run.nhr").string();
    EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (SDL_Event e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    std::thread pusher([later, started = dir / "run.nhr"] {
      if (later.empty()) return;
      for (int i = 0; i < 3000 && !fs::exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::seconds(1));
      for (SDL_Event e : later) SDL_PushEvent(&e);
    });
    code = RunSdl(opts);
    pusher.join();
    unsetenv("NH_QUIT_AFTER_FIRST_FRAME");
    unsetenv("XDG_DATA_HOME");
  }
  ~WindowRun() { fs::remove_all(dir); }

  std::string recording() const { return ReadText(dir / "run.nhr"); }

  // The recording played back headless: the state after its frames.
  nlohmann::json replayed() const {
    AppOptions r;
    r.headless = true;
    r.assetDir = opts.assetDir;
    r.replayFile = opts.recordFile;
    r.dumpFile = (dir / "replayed.json").string();
    HeadlessRunner runner(r);
    EXPECT_EQ(runner.run(), 0);
    std::ifstream in(r.dumpFile);
    return nlohmann::json::parse(in, nullptr, false);
  }

  std::vector<fs::path> screenshots() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& f : fs::recursive_directory_iterator(dir / "data", ec))
      if (f.path().extension() == ".png") out.push_back(f.path());
    return out;
  }
};

bool Paused(const nlohmann::json& dump) {
  for (auto& e : dump["entities"])
    for (auto& b : e["behaviours"])
      if (b["type"] == "PauseScript" && b["fields"]["PauseOn"] == true) return true;
  return false;
}

SDL_Event AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

struct FocusCase {
  const char* name;
  std::vector<SDL_Event> events, later;
  bool paused;
  const char* recorded;  // the focus events of the first frame, as the recording has them
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class WindowFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(WindowFocus, TheGameHearsOfAnAbsenceOnlyWhenThereWasOne) {
  const FocusCase& c = GetParam();
  WindowRun run(c.name, c.events, 1280, 720, c.later);
  ASSERT_EQ(run.code, 0);
  const std::string rec = run.recording();
  const size_t first = rec.find("\nf "), second = rec.find("\nf ", first + 1);
  ASSERT_NE(first, std::string::npos) << rec;
  std::string said;
  std::istringstream frame(rec.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
  for (std::string line; std::getline(frame, line);)
    if (line.rfind("focus ", 0) == 0) said += (said.empty() ? "" : ", ") + line;
  EXPECT_EQ(said, c.recorded) << rec;
  const nlohmann::json after = run.replayed();
  ASSERT_EQ(after["scene"], "Stage1");
  EXPECT_EQ(Paused(after), c.paused);
  EXPECT_EQ(after["timeScale"], c.paused ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    FirstFrame, WindowFocus,
    ::testing::Values(
        // What a window under X reports as it opens: lost and back before its first frame.
        FocusCase{"LostAndBack", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, {}, false, ""},
        FocusCase{"Lost", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {}, true, "focus lost"},
        FocusCase{"LostBackAndLost",
                  {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
                  {}, true, "focus lost"},
        // Minimised and restored at once: no longer away than a frame.
        FocusCase{"MinimisedAndRestoredAtOnce",
                  {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED),
                   WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
                  {}, false, ""},
        // Sent away and back before the first frame, the loop waiting between: a real
        // absence, though the window is back when the frame starts.
        FocusCase{"AwayAndBackBeforeTheFirstFrame", {AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERBACKGROUND)},
                  {AppEvent(SDL_APP_WILLENTERFOREGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)}, true, "focus lost"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowScreenshot, F12TakesTheWholeWideWindowIntoTheUserDataFolder) {
  WindowRun run("f12", {KeyDown(SDLK_F12)}, 2000, 720);
  ASSERT_EQ(run.code, 0);
  const auto shots = run.screenshots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].parent_path(), run.dir / "data" / "NinthHorizon" / "NinthHorizon");
  SDL_Surface* loaded = IMG_Load(shots[0].c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 2000);
  EXPECT_EQ(s->h, 720);
  // The 16:9 view is 1280 wide in the middle; the margins hold the stick (left) and
  // the fire button (right), drawn light over black.
  auto lit = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = std::max(0, x0); x < std::min(s->w, x1); ++x) {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        n += p[0] + p[1] + p[2] > 150;
      }
    return n;
  };
  EXPECT_GT(lit(0, 360), 2000) << "the left margin's stick";
  EXPECT_GT(lit(1640, 2000), 2000) << "the right margin's fire button";
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace nh
