#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "pilot/attract_mode.h"
#include "pilot/autopilot.h"
#include "pilot/soak_mixer.h"
#include "platform/headless/runner.h"
#include "platform/sdl/sdl_app.h"
#include "session/app_options.h"
#include "session/session.h"

namespace {
// Numbers on the command line are decimal ("010" is ten, not an octal eight), whole,
// and followed by nothing; the text is normalised so the option reads it as checked.
CLI::Validator Decimal(unsigned long long hi, const std::string& what) {
  return CLI::Validator(
      [hi, what](std::string& s) -> std::string {
        unsigned long long v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
        if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v > hi) return "expected " + what + ", got " + s;
        s = std::to_string(v);
        return {};
      },
      "0.." + std::to_string(hi));
}

int Run(int argc, char** argv) {
  nh::AppOptions o;
  CLI::App app{"Ninth Horizon: a horizontally scrolling shoot-'em-up"};
  app.add_option("--scene", o.scene, "Scene to start in (a plain word)");
  app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
  app.add_flag("--show-fps", o.showFps, "Show frames per second and frame times (F3 toggles)");
  app.add_option("--data", o.dataDir, "Extra asset folder, searched before the game's own");
  app.add_option("--assets", o.assetDir, "The game's asset folder (found next to the program by default)");
  app.add_option("--settings", o.settingsFile, "Settings file (default: the user data folder; memory when headless)");
  uint32_t seed = 0;
  auto* seedOpt = app.add_option("--seed", seed, "Seed for the random generator")
                      ->transform(Decimal(UINT32_MAX, "a whole number 0.." + std::to_string(UINT32_MAX)));
  app.add_option("--ads", o.ads, "Ad network: sim[:fill=F,load=S,...], none or script:FILE (default: sim in a window, none headless)");
  app.add_flag("--headless", o.headless, "Run without a window or sound, with a fixed time step");
  constexpr int kMaxFrames = 100000000;  // about nineteen days at 60 frames a second
  app.add_option("--frames", o.frames, "Headless: frames to run")
      ->transform(Decimal(kMaxFrames, "a whole number of frames, 0.." + std::to_string(kMaxFrames)));
  app.add_option("--dt", o.dt, "Headless: seconds per frame")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            double v = 0;
            // The range test is written so that what is not a number fails it too.
            if (!CLI::detail::lexical_cast(s, v) || !(v >= 0.0001 && v <= 1.0)) return "expected seconds within 0.0001..1, got " + s;
            return {};
          },
          "0.0001..1"));
  app.add_option("--input", o.inputFile, "Input script (JSON): timed actions added to the frames' input");
  app.add_option("--dump", o.dumpFile, "Headless: write the state dump here at the end");
  std::vector<std::string> shots;
  app.add_option("--screenshot", shots, "Headless: FRAME:FILE, render that frame to a PNG (repeatable)");
  std::string size;
  app.add_option("--size", size, "WxH: the window's size in pixels, also of headless screenshots (default 1280x720)");
  app.add_flag("--check-data", o.checkData, "Validate every scene and template, then exit");
  app.add_option("--record", o.recordFile, "Write a replay of the run to this file");
  app.add_flag("--verbose", o.verbose, "Print the game's debug log (lines beginning \"log: \") to stderr");
  app.add_flag("--unpaced", o.unpaced, "Windowed: draw frames back to back, not paced to the display (fast replays)");
  app.add_option("--autopilot", o.autopilot, "The pilot plays at LEVEL (novice, skilled, expert); in a window any input takes over")
      ->check(CLI::IsMember(nh::PilotLevelNames()));
  bool attractFlag = false;
  auto* attractOpt = app.add_flag("--attract", attractFlag,
                                  "Headless: the menu's demo after 20 s without input (on in a window unless recording or with --autopilot)");
  bool soak = false;
  auto* soakOpt = app.add_flag("--soak", soak,
               "Headless: random taps, back, pause, focus loss and layout switches mixed into the pilot's run (skilled unless "
               "--autopilot says), seeded by --seed; fails on a scene holding too many entities or bad settings and high scores");
  // Its report reads the world the run leaves; a replay of a soak shows its frames.
  soakOpt->excludes(app.get_option("--screenshot"))->excludes(attractOpt);
  auto* replay = app.add_option("--replay", o.replayFile, "Play a recorded run back (headless or in a window); exits after its last frame");
  // A replay brings its own start and input.
  for (const char* other : {"--scene", "--seed", "--ads", "--frames", "--dt", "--input", "--record", "--settings", "--autopilot", "--attract",
                            "--soak"})
    replay->excludes(app.get_option(other));
  // The demo's scene changes are not input: a recording could not play them back.
  attractOpt->excludes(app.get_option("--record"))->excludes(app.get_option("--autopilot"));
  // Made when first asked for, so only a help text that shows it makes the folder.
  app.footer([] {
    const std::string dir = nh::UserDataDir();
    return "User data folder: " + (dir.empty() ? std::string("none on this system (settings are kept in memory)") : dir) +
           "\n  the settings file (settings.txt, with the high scores) and F12's screenshots";
  });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  if (*seedOpt) o.seed = seed;
  if (o.ads.empty() && !o.headless && o.replayFile.empty()) o.ads = "sim";
  std::error_code ec;
  if (!o.settingsFile.empty() && std::filesystem::is_directory(o.settingsFile, ec)) {
    std::fprintf(stderr, "error: --settings: %s is a folder; expected a settings file\n", o.settingsFile.c_str());
    return 2;
  }
  if (!size.empty()) {
    std::string why;
    if (!nh::ParseWindowSize(size, o.windowW, o.windowH, &why)) {
      std::fprintf(stderr, "error: --size %s: %s\n", size.c_str(), why.c_str());
      return 2;
    }
  }
  for (auto [name, dir] : {std::pair{"--data", &o.dataDir}, std::pair{"--assets", &o.assetDir}}) {
    if (dir->empty()) continue;
    std::error_code dirEc;
    if (!std::filesystem::is_directory(*dir, dirEc)) {
      std::fprintf(stderr, "error: %s %s: %s; expected an asset folder\n", name, dir->c_str(),
                   std::filesystem::exists(*dir, dirEc) ? "not a folder" : "no such folder");
      return 2;
    }
  }
  o.assetDir = nh::FindAssetDir(o, argv[0]).string();
  for (auto& s : shots) {
    // FRAME is decimal digits and nothing else: "5abc:F" is not frame 5.
    const auto colon = s.find(':');
    int frame = -1;
    if (colon != std::string::npos && colon > 0) {
      auto [end, ec] = std::from_chars(s.data(), s.data() + colon, frame, 10);
      if (ec != std::errc() || end != s.data() + colon) frame = -1;
    }
    if (frame < 0 || frame > kMaxFrames || colon == std::string::npos || colon + 1 >= s.size()) {
      std::fprintf(stderr, "error: --screenshot expects FRAME:FILE, got \"%s\"\n", s.c_str());
      return 2;
    }
    o.screenshots.emplace_back(frame, s.substr(colon + 1));
  }
  if (o.checkData) return nh::CheckData(o);
  if (std::string clash = nh::FileClash(o); !clash.empty()) {
    std::fprintf(stderr, "error: %s\n", clash.c_str());
    return 2;
  }
  if (soak && !o.headless) {
    std::fprintf(stderr, "error: --soak runs headless only; add --headless\n");
    return 2;
  }
  if (soak && o.autopilot.empty()) o.autopilot = "skilled";
  // The pilot comes after the window's source, whose input hands the game back.
  // In a browser the window's frames run after this returns: what they use outlives it.
#ifdef __EMSCRIPTEN__
#define NH_OUTLIVES_RUN static
#else
#define NH_OUTLIVES_RUN
#endif
  NH_OUTLIVES_RUN std::unique_ptr<nh::Autopilot> pilot;
  NH_OUTLIVES_RUN std::unique_ptr<nh::SoakMixer> mixer;  // after the pilot: it adds to what the pilot does
  nh::SessionSetup setup;
  NH_OUTLIVES_RUN std::unique_ptr<nh::AttractMode> attract;
  if (!o.autopilot.empty())
    setup = [&](nh::GameSession& s) {
      pilot = std::make_unique<nh::Autopilot>(s.world(), *nh::PilotLevel(o.autopilot), o.seed.value_or(nh::kDefaultSeed));
      pilot->setHandOverOnInput(!o.headless);
      if (s.ads()) pilot->watchOverlay(&s.ads()->network());
      s.addSource(*pilot);
      if (soak) {
        mixer = std::make_unique<nh::SoakMixer>(s.world(), o.seed.value_or(nh::kDefaultSeed));
        s.addSource(*mixer);
      }
    };
  else if (attractFlag || (!o.headless && o.replayFile.empty() && o.recordFile.empty()))
    setup = [&](nh::GameSession& s) {
      attract = std::make_unique<nh::AttractMode>(s.world(), o.seed.value_or(nh::kDefaultSeed));
      s.addSource(*attract);
    };
  if (o.headless) {
    if (!o.screenshots.empty()) return nh::RunHeadlessWithScreenshots(o, setup);
    nh::HeadlessRunner runner(o);
    if (setup) setup(runner.session());
    const int rc = runner.run();
    if (!mixer) return rc;
    if (!o.settingsFile.empty()) mixer->checkSettingsFile(o.settingsFile);
    std::fputs(mixer->report().c_str(), stderr);
    return rc != 0 ? rc : mixer->faults().empty() ? 0 : 3;
  }
  return nh::RunSdl(o, setup);
}
}  // namespace

int main(int argc, char** argv) {
  // Whatever no reader refused on its own still ends as one line and a status, not an abort.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
