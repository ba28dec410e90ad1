// The exit dialogues as the game binary draws them: inside an open panel only the
// dialogue reads; nothing of the screen behind it shows through.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

struct Rect {
  float x0, y0, x1, y1;  // canvas units
  bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct LookCase {
  const char* name;
  const char* scene;
  const char* actions;
  int frame;                  // the screenshot
  Rect inside;                // within the open panel, clear of its border
  std::vector<Rect> own;      // the dialogue's own text and buttons, with a margin
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class DialogueLook : public ::testing::TestWithParam<LookCase> {};

// Every pixel of the panel that the dialogue itself leaves plain has the panel's colour:
// the brightest and darkest differ by a few levels at most.
TEST_P(DialogueLook, OnlyTheDialogueReadsInsideItsPanel) {
  const LookCase& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("nh_dialogue_look_" + std::string(c.name) + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "in.json") << "{\"actions\": " << c.actions << "}";
  const fs::path shot = dir / "shot.png";
  const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen \"") + NH_BINARY + "\" --headless --seed 3 --scene " + c.scene +
                          " --frames " + std::to_string(c.frame) + " --input \"" + (dir / "in.json").string() +
                          "\" --screenshot " + std::to_string(c.frame) + ":\"" + shot.string() + "\" 2>&1";
  ProgramRun run = RunCommand(cmd);
  ASSERT_EQ(run.code, 0) << run.out;
  SDL_Surface* raw = IMG_Load(shot.string().c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->w * 9, s->h * 16) << "a 16:9 picture";
  const float perUnit = s->h / 100.f;
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  int samples = 0;
  for (int py = 0; py < s->h; py += 2)
    for (int px = 0; px < s->w; px += 2) {
      const float x = px / perUnit - 50.f * 16 / 9, y = 50.f - py / perUnit;
      if (!c.inside.contains(x, y)) continue;
      if (std::any_of(c.own.begin(), c.own.end(), [&](const Rect& r) { return r.contains(x, y); })) continue;
      const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + py * s->pitch + px * 4;
      for (int ch = 0; ch < 3; ++ch) {
        lo[ch] = std::min<int>(lo[ch], p[ch]);
        hi[ch] = std::max<int>(hi[ch], p[ch]);
      }
      ++samples;
    }
  SDL_FreeSurface(s);
  EXPECT_GT(samples, 1000);
  for (int ch = 0; ch < 3; ++ch) EXPECT_LE(hi[ch] - lo[ch], 4) << "channel " << ch << ": something shows through";
  if (!std::getenv("NH_KEEP")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DialogueLook,
    ::testing::Values(
        // The menu's panel, over PLAY and the title.
        LookCase{"Menu", "Main", R"([{"frame": 30, "scene": "Main", "back": true}])", 110, Rect{-60, -19, 60, 19},
                 {Rect{-44, 2.5f, 44, 13.5f}, Rect{-34, -16.5f, -2, -1.5f}, Rect{2, -16.5f, 34, -1.5f}}},
        // The pause screen's, over the pause frame and the Resume button.
        LookCase{"PauseScreen", "Stage1",
                 R"([{"frame": 60, "scene": "Stage1", "back": true},
                     {"frame": 90, "scene": "Stage1", "click": "ControlCam/PauseScreen/ExitBtn"}])",
                 150, Rect{-40, -17, 40, 17}, {Rect{-44, 2.5f, 44, 13.5f}, Rect{-34, -16.5f, -2, -1.5f}, Rect{2, -16.5f, 34, -1.5f}}}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh
