/*
 * Gives a fuzz target files on disk to feed to readers that take paths, under a temporary folder
 * named with the process id so that parallel processes stay apart.
 */
#pragma once
// A scratch folder per fuzzing process, gone when it ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace nh::fuzz {

struct Scratch {
  std::filesystem::path dir;
  explicit Scratch(const std::string& what) {
    dir = std::filesystem::temp_directory_path() / ("nh_fuzz_" + what + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path write(const std::string& rel, const uint8_t* data, size_t size) const {
    std::filesystem::path p = dir / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return p;
  }
};

}  // namespace nh::fuzz
