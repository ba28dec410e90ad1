// The input script reader on hostile bytes: a script either is refused with lines
// saying why, or runs against the shipped test scene for its first frames.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "fuzz_support.h"
#include "platform/headless/input_script.h"

using namespace nh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch("script");
  static Assets assets({NH_DEFAULT_ASSETS});
  const auto file = scratch.write("script.json", data, size);
  InputScript script;
  std::vector<std::string> errors;
  if (!script.load(file.string(), errors)) return 0;
  Registry::instance().restoreStatics();
  World w;
  assets.attach(w);
  w.setFixedStep(true);
  w.errorSink = [](const std::string&) {};
  if (!w.loadSceneNow("test")) return 0;
  const int last = std::min(script.lastFrame(), 20);
  for (int f = 1; f <= last; ++f) {
    w.inputHook = [&script, f](World& world) { script.apply(world, f); };
    w.step(1.0f / 60.0f);
    (void)script.dumpsAt(f);
  }
  w.inputHook = nullptr;
  return 0;
}
