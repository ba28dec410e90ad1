#pragma once
#include <functional>
#include <string>

#include "session/app_options.h"
#include "session/session.h"

namespace nh {

// What the app adds to a session a front end made, before it starts (more input sources).
using SessionSetup = std::function<void(GameSession&)>;

// The headless front end: runs frames on the fixed step (or a replay's frames), writes
// the dumps the options and the input script ask for, and lets screenshots hook in.
class HeadlessRunner {
 public:
  explicit HeadlessRunner(const AppOptions& o);
  // Returns the process exit code: 0, or 1 when data, the script or the replay failed.
  int run();
  // Called after every frame (screenshots hook in here).
  std::function<void(World&, int frame)> afterFrame;
  GameSession& session() { return session_; }

 private:
  bool writeDump(const std::string& file);
  std::vector<std::string> dumpsAt(int frame) const;
  AppOptions opts_;
  GameSession session_;
};

}  // namespace nh
