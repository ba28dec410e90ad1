#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace nh {

// Persistent integers under string keys. A missing key reads 0. Every write
// replaces the file atomically; an unreadable file is kept aside and the store
// starts empty.
class SettingsStore {
 public:
  // An empty path keeps everything in memory (tests, or when no user folder exists).
  explicit SettingsStore(std::filesystem::path file = {});

  int GetInt(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  const std::map<std::string, int>& all() const { return values_; }
  const std::filesystem::path& path() const { return file_; }
  // Set when the file on disk could not be read (and says whether it was moved aside).
  const std::string& setAsideNote() const { return note_; }
  // True when the file could not be used or kept aside: nothing is written to it.
  bool memoryOnly() const { return memoryOnly_; }
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
  std::function<void(const std::string&)> log;  // default: stderr

 private:
  void load();
  bool save();
  void say(const std::string& note);
  std::filesystem::path file_;
  std::map<std::string, int> values_;
  std::string note_;
  bool memoryOnly_ = false;
};

}  // namespace nh
