// The settings reader on hostile bytes: whatever the file holds, the store either
// loads it and writes back what it read, or keeps the file aside and starts empty.
#include <cstdlib>
#include <map>
#include <string>

#include "engine/settings/settings_store.h"
#include "fuzz_support.h"

using namespace nh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch("settings");
  std::filesystem::remove_all(scratch.dir);
  const auto file = scratch.write("settings.txt", data, size);
  std::map<std::string, int> read;
  {
    SettingsStore s(file);
    s.log = [](const std::string&) {};
    read = s.all();
    if (!s.setAsideNote().empty()) {
      if (!read.empty() || std::filesystem::exists(file)) std::abort();  // kept aside, starting empty
      return 0;
    }
    s.SetInt("fuzz.written", 1);  // a write of everything read, plus one
  }
  SettingsStore back(file);
  read["fuzz.written"] = 1;
  if (!back.setAsideNote().empty() || back.all() != read) std::abort();
  return 0;
}
