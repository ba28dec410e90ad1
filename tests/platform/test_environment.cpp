// SDL takes its drivers from the environment: these tests want no display and no sound
// card, whoever runs them (ctest sets the same; a bare run of the binary gets it here).
#include <cstdlib>

namespace {
const bool kEnvironment = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
#if defined(__SANITIZE_ADDRESS__)
  // The system's OpenGL driver keeps allocations past exit in a library it has already
  // unloaded, so they cannot be suppressed by name. Here, and in the game processes
  // these tests start, leaks go unchecked; every other test binary checks them.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
#endif
  return true;
}();
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif
