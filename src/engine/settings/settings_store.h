#pragma once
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
  // Set when the file on disk could not be read and was moved aside.
  const std::string& setAsideNote() const { return note_; }
  std::function<void(const std::string&)> log;  // default: stderr

 private:
  void load();
  bool save();
  std::filesystem::path file_;
  std::map<std::string, int> values_;
  std::string note_;
};

}  // namespace nh
