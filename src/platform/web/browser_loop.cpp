#include "platform/web/browser_loop.h"

#include <emscripten.h>

#include <string>
#include <utility>

namespace nh {

namespace {

std::function<std::string()>& StateSource() {
  static std::function<std::string()> source;
  return source;
}

void Ended(int status) {
  EM_ASM({ if (Module.onGameEnd) Module.onGameEnd($0); }, status);
}

void Step(void* arg) {
  auto* loop = static_cast<FrameLoop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  const int status = loop->end();
  delete loop;
  Ended(status);
}

}  // namespace

void RunInBrowser(std::unique_ptr<FrameLoop> loop) {
  if (!loop->start()) {
    Ended(loop->end());
    return;
  }
  // Frames at the display's rate (requestAnimationFrame); the loop owns itself from
  // here, since main's stack is left behind once the browser takes over.
  emscripten_set_main_loop_arg(Step, loop.release(), 0, false);
}

void SyncUserData() {
  EM_ASM({
    if (Module.nhSyncing) { Module.nhSyncAgain = true; return; }
    Module.nhSyncing = true;
    const done = function(err) {
      if (err) console.error('data: could not keep the user data in the browser: ' + err);
      Module.nhSyncing = false;
      if (Module.nhSyncAgain) { Module.nhSyncAgain = false; _nh_sync_user_data_again(); }
      else if (Module.onUserDataSynced) Module.onUserDataSynced();
    };
    FS.syncfs(false, done);
  });
}

void ExposeState(std::function<std::string()> dump) { StateSource() = std::move(dump); }

void FirstFrameShown() {
  EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
}

}  // namespace nh

extern "C" EMSCRIPTEN_KEEPALIVE const char* nh_state_dump() {
  static std::string text;
  text = nh::StateSource() ? nh::StateSource()() : std::string("null");
  return text.c_str();
}

// A save that came while the last one was still being written: one more pass.
extern "C" EMSCRIPTEN_KEEPALIVE void nh_sync_user_data_again() { nh::SyncUserData(); }
