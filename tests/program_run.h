#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace nh {

// What a run of the game binary printed (stdout and stderr together) and how it ended.
struct ProgramRun {
  int code = -1;        // the exit status, or 128 + the signal that stopped it
  bool exited = false;  // ended by itself rather than by a signal
  std::string out;
};

// Runs a shell command line to its end; the caller adds the redirection of stderr.
inline ProgramRun RunCommand(const std::string& cmd) {
  ProgramRun r;
  FILE* f = ::popen(cmd.c_str(), "r");
  if (!f) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) r.out.append(buf, n);
  const int status = ::pclose(f);
  r.exited = WIFEXITED(status);
  r.code = r.exited ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return r;
}

}  // namespace nh
