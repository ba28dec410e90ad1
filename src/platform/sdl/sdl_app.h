#pragma once
#include "platform/app_options.h"

namespace nh {

// Plays in a window until quit; returns the exit code.
int RunSdl(const AppOptions& o);

// Headless run that renders the requested frames offscreen and writes PNGs.
int RunHeadlessWithScreenshots(const AppOptions& o);

}  // namespace nh
