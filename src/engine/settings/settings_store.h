#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nh {

// Persistent integers under string keys. A missing key reads 0. Every save replaces the
// file atomically and whole. A line the reader cannot take is dropped and named, the rest
// is kept, and the file as it was is kept aside. A file the user made read-only is never
// replaced: the settings then live in memory.
class SettingsStore {
 public:
  // An empty path keeps everything in memory (tests, or when no user folder exists).
  explicit SettingsStore(std::filesystem::path file = {});

  int GetInt(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  // Keys that belong together, in one save: the file holds all of the new values or none.
  void SetInts(const std::map<std::string, int>& values);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  const std::map<std::string, int>& all() const { return values_; }
  const std::filesystem::path& path() const { return file_; }
  // Set when the file on disk was not read whole: what was dropped, and where the file went.
  const std::string& setAsideNote() const { return note_; }
  // True when the file could not be used or kept aside: nothing is written to it.
  bool memoryOnly() const { return memoryOnly_; }
  // True once a save failed for a reason other than a read-only file (a full disk).
  bool writeFailed() const { return writeFailed_; }
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
  std::function<void(const std::string&)> log;  // default: stderr

  // The reader on a file's text: the values of its good lines, and each line dropped.
  struct Dropped {
    int line = 0;
    std::string why;
  };
  static std::map<std::string, int> Parse(std::string_view text, std::vector<Dropped>& dropped);
  // Whether SetInt keeps a key: one the file can hold and read back as the same key.
  static bool ValidKey(std::string_view key);

 private:
  void load();
  void save();
  void say(const std::string& line);
  std::filesystem::path file_;
  std::map<std::string, int> values_;
  std::string note_;
  std::string lastWriteError_;
  bool memoryOnly_ = false;
  bool saidReadOnly_ = false;
  bool writeFailed_ = false;
};

}  // namespace nh
