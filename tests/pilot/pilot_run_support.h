#pragma once
// What the pilot's runs through the binary share: a scratch folder per test process,
// reading a file whole, and the headless game with its output.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_run.h"

namespace nh::pilottest {

struct Dir {
  std::filesystem::path p;
  explicit Dir(const std::string& what)
      : p(std::filesystem::temp_directory_path() / ("nh_" + what + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
  }
  ~Dir() { std::filesystem::remove_all(p); }
  std::string operator/(const std::string& name) const { return (p / name).string(); }
};

inline std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline ProgramRun Game(const std::string& args) {
  return RunCommand(std::string("\"") + NH_BINARY + "\" --headless " + args + " 2>&1");
}

}  // namespace nh::pilottest
