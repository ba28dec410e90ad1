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
  int frames = 0;           // headless: how many frames to run
  float dt = 1.0f / 60.0f;  // headless fixed step
  std::string dataDir;      // searched before the game's own assets
  std::string settingsFile; // default: the user data folder (windowed) or memory (headless)
  std::optional<uint32_t> seed;
  std::string inputFile;
  std::string dumpFile;
  std::string ads;           // the ad network: sim, none, script:FILE; empty: none (the window: sim)
  std::vector<std::pair<int, std::string>> screenshots;  // frame, PNG file
  std::string assetDir;     // the game's own assets; found next to the program when empty
  std::string recordFile;   // write a replay of the run here
  std::string replayFile;   // play this replay back instead of taking input
  bool unpaced = false;     // windowed: frames back to back, not paced to the display
  int windowW = 1280, windowH = 720;  // windowed: the window's starting size
};

// The generator's seed when the command line names none.
constexpr uint32_t kDefaultSeed = 12345;

}  // namespace nh
