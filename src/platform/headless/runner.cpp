/*
 * Steps a session a fixed time per frame, writing the dumps due after each frame before the
 * afterFrame hook runs. A failed dump prints an error and turns the exit code to 1, but the run
 * goes on.
 */
#include "platform/headless/runner.h"

#include <cstdio>

#include "engine/files/file_write.h"
#include "engine/core/world.h"

namespace nh {

HeadlessRunner::HeadlessRunner(const AppOptions& o) : opts_(o), session_(o) {}

bool HeadlessRunner::writeDump(const std::string& file) {
  std::string why;
  if (WriteFileWhole(file, session_.dump().dump(1) + "\n", why)) return true;
  std::fprintf(stderr, "error: dump %s: %s\n", file.c_str(), why.c_str());
  return false;
}

std::vector<std::string> HeadlessRunner::dumpsAt(int frame) const {
  const InputScript* s = session_.script();
  return s ? s->dumpsAt(frame) : std::vector<std::string>{};
}

int HeadlessRunner::run() {
  session_.setFixedStep(opts_.dt);
  if (!session_.start()) return 1;
  World& w = session_.world();
  const int frames = session_.replaying() ? session_.replayFrames() : opts_.frames;
  bool ok = true;
  for (auto& file : dumpsAt(0)) ok &= writeDump(file);  // the loaded scene, before any frame
  for (int f = 1; f <= frames && !w.quitRequested() && !session_.replayOver(); ++f) {
    session_.runFrame(opts_.dt);
    for (auto& file : dumpsAt(f)) ok &= writeDump(file);
    if (afterFrame) afterFrame(w, f);
  }
  // Taken before finish(), so it holds the state after the last frame run, even when a quit
  // request ended the loop early.
  if (!opts_.dumpFile.empty()) ok &= writeDump(opts_.dumpFile);
  const int rc = session_.finish();
  // A replay's exit code leaves out input failures; they count only in a live run.
  if (session_.replaying()) return ok && rc == 0 ? 0 : 1;
  return ok && rc == 0 && session_.inputFailures() == 0 ? 0 : 1;
}

}  // namespace nh
