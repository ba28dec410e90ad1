/*
 * Writes each given text to its relative path under a temp folder named from the given name and
 * the process id, and removes that folder on destruction.
 */
#pragma once
// A throw-away asset folder holding the given files, gone with the test.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace nh::test {

struct AssetDir {
  std::filesystem::path dir;
  AssetDir(const std::string& name, const std::map<std::string, std::string>& files)
      : dir(std::filesystem::temp_directory_path() / ("nh_assets_" + name + "_" + std::to_string(::getpid()))) {
    // Clears leftovers of an earlier process that had the same id.
    std::filesystem::remove_all(dir);
    for (auto& [rel, text] : files) {
      std::filesystem::create_directories((dir / rel).parent_path());
      std::ofstream(dir / rel) << text;
    }
  }
  ~AssetDir() { std::filesystem::remove_all(dir); }
  AssetDir(const AssetDir&) = delete;
  AssetDir& operator=(const AssetDir&) = delete;
};

}  // namespace nh::test
