// The settings reader on hostile bytes: whatever the file holds, the store keeps the
// lines it can read, keeps a copy of the file aside when it drops any, and writes back
// exactly what it read.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/settings/settings_store.h"
#include "fuzz_support.h"

using namespace nh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch("settings");
  std::filesystem::remove_all(scratch.dir);
  const auto file = scratch.write("settings.txt", data, size);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<SettingsStore::Dropped> dropped;
  const std::map<std::string, int> parsed = SettingsStore::Parse(bytes, dropped);
  for (auto& [k, v] : parsed)
    if (!SettingsStore::ValidKey(k)) std::abort();  // the reader keeps only keys the writer may write
  std::map<std::string, int> read;
  {
    SettingsStore s(file);
    s.log = [](const std::string&) {};
    read = s.all();
    if (read != parsed) std::abort();
    if (s.memoryOnly()) return 0;  // a name too long to keep a copy beside it
    if (dropped.empty() != s.setAsideNote().empty()) std::abort();
    if (!dropped.empty()) {
      // The file as it was, byte for byte, beside it.
      std::ifstream in(file.string() + ".corrupt", std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      if (!in || ss.str() != bytes) std::abort();
    }
    s.SetInt("fuzz.written", 1);  // a write of everything read, plus one
  }
  SettingsStore back(file);
  read["fuzz.written"] = 1;
  if (!back.setAsideNote().empty() || back.all() != read) std::abort();
  return 0;
}
