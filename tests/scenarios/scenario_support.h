#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "program_run.h"

namespace nh::scenarios {

// The first entity of a dump with this name that is active in the hierarchy, or null.
inline const nlohmann::json* ActiveNamed(const nlohmann::json& dump, const std::string& name) {
  for (auto& e : dump["entities"])
    if (e["name"] == name && e["activeInHierarchy"] == true) return &e;
  return nullptr;
}

// Runs the game binary headless on an input script from tests/scenarios, with the
// scenario data folder searched first. "@OUT@" in the script or the extra options
// names the output folder, which holds the files (and the settings) until the end.
struct ScenarioRun {
  std::filesystem::path out;
  int exitCode = -1;

  ScenarioRun(const std::string& name, const std::string& scene, int frames, const std::string& extra = "")
      : ScenarioRun(name, scene, frames, extra, ReadScript(name)) {}
  // A script written by the test itself.
  ScenarioRun(const std::string& name, const std::string& scene, int frames, std::string extra, std::string script) {
    out = std::filesystem::temp_directory_path() / ("nh_scenario_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    for (std::string* t : {&script, &extra})
      for (size_t p; (p = t->find("@OUT@")) != std::string::npos;) t->replace(p, 5, out.string());
    std::ofstream(out / "script.json") << script;
    std::string cmd = std::string("\"") + NH_BINARY + "\" --headless --data \"" + NH_SCENARIOS + "/data\" --scene " + scene +
                      " --frames " + std::to_string(frames) + " --input \"" + (out / "script.json").string() + "\" --dump \"" +
                      (out / "final.json").string() + "\" " + extra + " 2> \"" + (out / "stderr.txt").string() + "\"";
    exitCode = RunCommand(cmd).code;
  }
  // NH_KEEP=1 keeps the folder for a look afterwards.
  ~ScenarioRun() {
    if (!std::getenv("NH_KEEP")) std::filesystem::remove_all(out);
  }
  static std::string ReadScript(const std::string& name) {
    std::ifstream in(std::string(NH_SCENARIOS) + "/" + name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  nlohmann::json dump(const std::string& file) const {
    std::ifstream in(out / file);
    if (!in) return {};
    return nlohmann::json::parse(in, nullptr, false);
  }
  std::string stderrText() const {
    std::ifstream in(out / "stderr.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

inline const nlohmann::json* EntityWithTag(const nlohmann::json& dump, const std::string& tag) {
  for (auto& e : dump["entities"])
    if (e["tag"] == tag && e["activeInHierarchy"] == true) return &e;
  return nullptr;
}

inline size_t CountWithTag(const nlohmann::json& dump, const std::string& tag) {
  size_t n = 0;
  for (auto& e : dump["entities"]) n += e["tag"] == tag ? 1 : 0;
  return n;
}

}  // namespace nh::scenarios
