#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nh {

// The command line, shared by the front ends.
struct AppOptions {
  std::string scene = "Main";
  bool headless = false;
  bool fullscreen = false;
  bool checkData = false;
  bool showFps = false;     // window: the frame-rate overlay from the start (F3 toggles it)
  int frames = 0;           // headless: how many frames to run
  float dt = 1.0f / 60.0f;  // headless fixed step
  std::string dataDir;      // searched before the game's own assets
  std::string settingsFile; // default: the user data folder (windowed) or memory (headless)
  std::optional<uint32_t> seed;
  std::string inputFile;
  std::string dumpFile;
  std::string ads;           // the ad network: sim, none, script:FILE; empty: none (the window: sim)
  std::vector<std::pair<int, std::string>> screenshots;  // frame, PNG file
  int windowW = 1280, windowH = 720;  // --size: the window, and the headless screenshots
  std::string assetDir;     // the game's own assets; found next to the program when empty
  std::string recordFile;   // write a replay of the run here
  std::string replayFile;   // play this replay back instead of taking input
  bool unpaced = false;     // windowed: frames back to back, not paced to the display
  bool verbose = false;     // the game's debug log to stderr ("log: LINE")
  std::string autopilot;    // a pilot level: the pilot plays (a window: until the player takes over)
};

// The generator's seed when the command line names none.
constexpr uint32_t kDefaultSeed = 12345;

// "WxH" (an "x" or "X" between two whole numbers of pixels, each 64..16384); false
// with the reason otherwise.
inline bool ParseWindowSize(const std::string& s, int& w, int& h, std::string* why) {
  auto fail = [&](const char* m) {
    if (why) *why = m;
    return false;
  };
  size_t x = s.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return fail("expected WxH, as in 2520x1080");
  auto whole = [](const std::string& t, int& out) {
    if (t.empty() || t.size() > 6) return false;
    int v = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    out = v;
    return true;
  };
  int a = 0, b = 0;
  if (!whole(s.substr(0, x), a) || !whole(s.substr(x + 1), b)) return fail("expected WxH, as in 2520x1080");
  if (a < 64 || b < 64 || a > 16384 || b > 16384) return fail("each side must be 64 to 16384 pixels");
  w = a;
  h = b;
  return true;
}

}  // namespace nh
