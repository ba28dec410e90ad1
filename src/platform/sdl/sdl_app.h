#pragma once
#include <string>

#include "platform/headless/runner.h"
#include "session/app_options.h"

namespace nh {

// Plays in a window until quit; returns the exit code. `setup` runs once the session
// has the window's input source.
int RunSdl(const AppOptions& o, const SessionSetup& setup = {});

// The user data folder (settings, screenshots), made if missing: SDL's pref path for
// NinthHorizon, with its closing separator; empty when the system has none.
std::string UserDataDir();

// Headless run that renders the requested frames offscreen and writes PNGs.
int RunHeadlessWithScreenshots(const AppOptions& o, const SessionSetup& setup = {});

// The game font: NH_FONT from the environment, else the system's DejaVu Sans, else
// the copy packed with the assets (fonts/DejaVuSans.ttf, as on Android).
std::string GameFontPath(const std::string& assetDir = {});

}  // namespace nh
