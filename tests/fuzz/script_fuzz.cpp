// The input script reader on hostile bytes: a script either is refused with lines
// saying why, or runs in a headless session on the shipped test scene for its first
// frames, as --input runs it.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "session/session.h"

using namespace nh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch("script");
  const auto file = scratch.write("script.json", data, size);
  {
    InputScript script;
    std::vector<std::string> errors;
    if (!script.load(file.string(), errors)) return 0;  // refused: the reader's own lines
  }
  AppOptions o;
  o.headless = true;
  o.scene = "test";
  o.assetDir = NH_DEFAULT_ASSETS;
  o.inputFile = file.string();
  GameSession session(o);
  session.setFixedStep(o.dt);
  if (!session.start()) return 0;
  for (int f = 1; f <= 20; ++f) session.runFrame(o.dt);
  return 0;
}
