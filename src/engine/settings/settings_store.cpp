/*
 * Keeps integer settings in a map and mirrors them to a text file of key=value lines. The
 * constructor loads the file, and each accepted SetInt rewrites it whole through a temporary file.
 * A file that fails to load is moved aside; if that fails too, or the path is no regular file,
 * memoryOnly_ turns later saves into no-ops so that nothing is overwritten.
 */
#include "engine/settings/settings_store.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace nh {

namespace fs = std::filesystem;

namespace {
// Starts with '#', so load() skips it as a comment and does not check the version.
constexpr const char* kHeader = "# ninth-horizon settings v1";

// These characters would break the line format when the file is read back. Checked on loading and
// on setting, so what is written can be parsed again.
bool ValidKey(const std::string& k) {
  if (k.empty() || k.size() > 128) return false;
  for (char c : k)
    if (c == '=' || c == '\n' || c == '\r' || c == '#') return false;
  return true;
}
}  // namespace

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {
  if (!file_.empty()) load();
}

// The last message stays in note_, which matters for the constructor's load: it runs before a
// caller can assign log.
void SettingsStore::say(const std::string& note) {
  note_ = note;
  if (log) log(note_);
  else std::fprintf(stderr, "%s\n", note_.c_str());
}

void SettingsStore::load() {
  std::error_code ec;
  const fs::file_status st = fs::status(file_, ec);
  if (!fs::exists(st)) return;
  // A folder, a pipe or a device is nothing to read, and no file to replace either.
  if (!fs::is_regular_file(st)) {
    memoryOnly_ = true;
    say("settings: " + file_.string() + " is not a regular file; settings are kept in memory only");
    return;
  }
  std::string problem;
  // Collected apart from values_, so a file that goes bad halfway contributes nothing.
  std::map<std::string, int> read;
  std::ifstream in(file_, std::ios::binary);
  if (!in) problem = "cannot be read";
  else if (fs::file_size(file_, ec) > kMaxFileBytes) problem = "is larger than any settings file";
  std::string line;
  int n = 0;
  while (problem.empty() && std::getline(in, line)) {
    ++n;
    // The file is opened as binary, so a Windows line ending leaves its '\r' here and the number
    // check would reject it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) { problem = "line " + std::to_string(n) + " has no '='"; break; }
    std::string key = line.substr(0, eq), val = line.substr(eq + 1);
    // strtol reports overflow only through errno and never clears it. An older error would condemn
    // a good value.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(val.c_str(), &end, 10);
    // *end catches trailing text such as "12abc". The INT limits matter where long is wider than
    // int.
    if (!ValidKey(key) || val.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
      problem = "line " + std::to_string(n) + " is not key=integer";
      break;
    }
    // If a key appears twice, the later line wins.
    read[key] = int(v);
  }
  if (problem.empty()) { values_ = std::move(read); return; }
  // Keep the unreadable file for inspection; never overwrite an earlier one.
  fs::path aside = file_;
  aside += ".corrupt";
  for (int i = 1; fs::exists(aside, ec); ++i) { aside = file_; aside += ".corrupt" + std::to_string(i); }
  // Closed first, because Windows may refuse to rename an open file.
  in.close();
  fs::rename(file_, aside, ec);
  if (ec) {
    // Writing now would replace the only copy: this run keeps its settings to itself.
    memoryOnly_ = true;
    say("settings: " + file_.string() + " " + problem + "; it could not be kept aside (" + ec.message() +
        "), so it is left as it is and settings are kept in memory only");
    return;
  }
  say("settings: " + file_.string() + " " + problem + "; kept as " + aside.string() + ", starting with empty settings");
}

bool SettingsStore::save() {
  // Counts as success, so SetInt does not report a failed write when none was wanted.
  if (file_.empty() || memoryOnly_) return true;
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  // Placed beside the target so the rename stays within one file system. The old file is replaced
  // only once the new one is completely written.
  fs::path tmp = file_;
  tmp += ".tmp";
  {
    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    if (!f) return false;
    std::ostringstream ss;
    ss << kHeader << "\n";
    for (auto& [k, v] : values_) ss << k << "=" << v << "\n";
    std::string s = ss.str();
    bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
    // The call comes before && ok, so flushing and closing still happen after a failed write.
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) { fs::remove(tmp, ec); return false; }
  }
  fs::rename(tmp, file_, ec);
  if (ec) { fs::remove(tmp, ec); return false; }
  return true;
}

// A missing key reads as 0; HasKey tells it from a stored 0.
int SettingsStore::GetInt(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void SettingsStore::SetInt(const std::string& key, int value) {
  if (!ValidKey(key)) return;
  // The new value holds for this run even if the save below fails.
  values_[key] = value;
  if (!save()) {
    std::string msg = "settings: could not write " + file_.string();
    if (log) log(msg);
    else std::fprintf(stderr, "%s\n", msg.c_str());
  }
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void SettingsStore::DeleteKey(const std::string& key) {
  // The file is rewritten only if the key was there.
  if (values_.erase(key)) save();
}

}  // namespace nh
