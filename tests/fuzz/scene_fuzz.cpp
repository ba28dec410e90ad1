// The scene and template loader on hostile bytes. The input is a scene and a
// template at once (so it can instance itself); both are checked as --check-data
// checks them, then loaded, instantiated and run for a few frames as the game would.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "fuzz_support.h"

using namespace nh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch("scene");
  static Assets assets({scratch.dir, NH_DEFAULT_ASSETS});
  scratch.write("scenes/Fuzz.json", data, size);
  scratch.write("templates/fuzz.json", data, size);
  assets.forget("scenes/Fuzz.json");
  assets.forget("templates/fuzz.json");
  Registry::instance().restoreStatics();
  (void)assets.checkScene("Fuzz");
  (void)assets.checkTemplate("fuzz");
  {
    World w;
    assets.attach(w);
    w.setFixedStep(true);
    w.errorSink = [](const std::string&) {};
    w.loadSceneNow("Fuzz");
    w.instantiate(TemplateRef{"fuzz"}, {1, 2, 0}, 30, nullptr);
    for (int f = 0; f < 3; ++f) w.step(1.0f / 60.0f);
  }
  return 0;
}
