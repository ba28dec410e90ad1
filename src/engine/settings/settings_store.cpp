/*
 * Keeps named integers in memory and mirrors them to a text file of key=value lines. The
 * constructor loads the file, and a call that really changes something rewrites it whole. Loading
 * sets memoryOnly_ when the file cannot be read or its original cannot be preserved; save then
 * does nothing, so the user's file is not overwritten while values still work in memory. Problems
 * are worded once and passed to say.
 */
#include "engine/settings/settings_store.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/files/file_write.h"

namespace nh {

namespace fs = std::filesystem;

namespace {
constexpr const char* kHeader = "# ninth-horizon settings v1";
constexpr size_t kMaxKeyBytes = 128;
constexpr int kDroppedNamed = 5;  // lines named in the one line; the rest are counted

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same characters, so it must not outlive them; text of blanks only
// gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// A decimal integer and nothing else: an optional sign, digits, within int.
bool ParseInt(std::string_view s, int& out) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // Stops long before a long long could overflow. 2147483648 itself must get through, because
    // with a minus sign it is INT_MIN; without one the range test below refuses it.
    if (v > 1LL + INT_MAX) return false;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  out = int(v);
  return true;
}

std::string DroppedText(const std::vector<SettingsStore::Dropped>& dropped) {
  std::string s;
  // With seven dropped lines, five are named and the text ends in "and 2 more lines".
  for (size_t i = 0; i < dropped.size() && i < size_t(kDroppedNamed); ++i)
    s += (i ? ", line " : "line ") + std::to_string(dropped[i].line) + " (" + dropped[i].why + ")";
  if (dropped.size() > size_t(kDroppedNamed)) s += " and " + std::to_string(dropped.size() - kDroppedNamed) + " more lines";
  return s;
}

// A name beside the file that no earlier kept copy holds.
fs::path AsideName(const fs::path& file) {
  std::error_code ec;
  fs::path aside = file;
  aside += ".corrupt";
  // symlink_status looks at the link itself, so a link whose target is gone still counts as a
  // taken name. The names tried are ".corrupt", ".corrupt1", ".corrupt2" and so on.
  for (int i = 1; fs::exists(fs::symlink_status(aside, ec)); ++i) {
    aside = file;
    aside += ".corrupt" + std::to_string(i);
  }
  return aside;
}
}  // namespace

// Accepts just the keys that come back unchanged from a saved file: '=' would end the key early, a
// leading '#' would make a comment, a line break would split the line and outer blanks would be
// trimmed.
bool SettingsStore::ValidKey(std::string_view k) {
  if (k.empty() || k.size() > kMaxKeyBytes || Blank(k.front()) || Blank(k.back())) return false;
  for (char c : k) {
    // Where char is signed, the bytes of non-ASCII letters are negative and would be taken for
    // control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '=' || c == '#' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::map<std::string, int> SettingsStore::Parse(std::string_view text, std::vector<Dropped>& dropped) {
  std::map<std::string, int> read;
  // Editors on some systems begin a text file with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int n = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // Counted before blank lines and comments are skipped, so reported numbers match those in an
    // editor.
    ++n;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    // The first '=' splits the line, so "a=b=3" has the value "b=3" and is dropped as not an
    // integer.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) { dropped.push_back({n, "no '='"}); continue; }
    const std::string_view key = Trim(line.substr(0, eq)), val = Trim(line.substr(eq + 1));
    int v = 0;
    if (!ValidKey(key)) { dropped.push_back({n, "not a key"}); continue; }
    if (!ParseInt(val, v)) { dropped.push_back({n, "not an integer"}); continue; }
    // When a key is repeated, the last usable line wins.
    read[std::string(key)] = v;
  }
  return read;
}

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {
  if (!file_.empty()) load();
}

void SettingsStore::say(const std::string& line) {
  if (log) log(line);
  else std::fprintf(stderr, "%s\n", line.c_str());
}

void SettingsStore::load() {
  std::error_code ec;
  const fs::file_status st = fs::status(file_, ec);
  // No file is the normal first start: the store begins empty, without a note, and may save later.
  if (!fs::exists(st)) return;
  const std::string name = "settings: " + file_.string();
  auto inMemory = [&](const std::string& why) {
    memoryOnly_ = true;
    note_ = name + " " + why;
    say(note_);
  };
  // A folder, a pipe or a device is nothing to read, and no file to replace either.
  if (!fs::is_regular_file(st)) return inMemory("is not a regular file; settings are kept in memory only");
  const bool readOnly = IsProtectedFile(file_);
  const std::uintmax_t size = fs::file_size(file_, ec);
  if (ec) return inMemory("cannot be read (" + ec.message() + "); it is left as it is and settings are kept in memory only");
  if (size > kMaxFileBytes) {
    if (readOnly) return inMemory("is larger than any settings file and read-only; it is left as it is and settings are kept in memory only");
    // Nothing of it is used: the file itself goes aside.
    const fs::path aside = AsideName(file_);
    // Once the old file has moved aside its name is free, so saving stays on and the next change
    // writes a new file there.
    fs::rename(file_, aside, ec);
    if (ec)
      return inMemory("is larger than any settings file; it could not be kept aside (" + ec.message() +
                      "), so it is left as it is and settings are kept in memory only");
    note_ = name + " is larger than any settings file; kept as " + aside.string() + ", starting with empty settings";
    say(note_);
    return;
  }
  std::ifstream in(file_, std::ios::binary);
  std::stringstream ss;
  if (in) ss << in.rdbuf();
  if (!in || in.bad()) return inMemory("cannot be read; it is left as it is and settings are kept in memory only");
  const std::string text = ss.str();
  std::vector<Dropped> dropped;
  // The usable lines are kept in each case below; what follows decides only whether later changes
  // may reach the file.
  values_ = Parse(text, dropped);
  if (dropped.empty()) return;
  const std::string what = name + ": dropped " + DroppedText(dropped);
  if (readOnly) {
    memoryOnly_ = true;
    note_ = what + "; the file is read-only, so it is left as it is and changes are kept in memory only";
    say(note_);
    return;
  }
  // The next save leaves the dropped lines out: keep the file as it was first.
  const fs::path aside = AsideName(file_);
  std::string err;
  // The copy is made from the text as read, before a save can replace the file. If it fails,
  // saving is turned off, since the dropped lines would otherwise be lost.
  if (!WriteFileWhole(aside, text, err, true)) {
    memoryOnly_ = true;
    note_ = what + "; it could not be kept aside as " + aside.string() + " (" + err + "), so it is left as it is and settings are kept in memory only";
    say(note_);
    return;
  }
  note_ = what + "; the file as it was is kept as " + aside.string();
  say(note_);
}

void SettingsStore::save() {
  if (file_.empty() || memoryOnly_) return;
  // Asked at each save and not remembered in memoryOnly_, so saving resumes once the file becomes
  // writable; only the message is limited to once.
  if (IsProtectedFile(file_)) {
    if (!saidReadOnly_) say("settings: " + file_.string() + " is read-only; it is left as it is and changes are kept in memory only");
    saidReadOnly_ = true;
    return;
  }
  std::error_code ec;
  // An error here is not looked at, because without the folder the write below fails and reports
  // it.
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  std::ostringstream ss;
  ss << kHeader << "\n";
  for (auto& [k, v] : values_) ss << k << "=" << v << "\n";
  std::string err;
  if (WriteFileWhole(file_, ss.str(), err, true)) {
    // Forgetting the last error after a success lets the same one be reported if it comes back.
    lastWriteError_.clear();
    return;
  }
  writeFailed_ = true;
  // A disk that stays full says so once, not at every change.
  if (err != lastWriteError_) say("settings: " + file_.string() + ": " + err + "; the change is kept in memory only");
  lastWriteError_ = err;
}

int SettingsStore::GetInt(const std::string& key) const {
  auto it = values_.find(key);
  // A missing key reads as 0, just like a stored 0; HasKey tells them apart.
  return it == values_.end() ? 0 : it->second;
}

void SettingsStore::SetInt(const std::string& key, int value) { SetInts({{key, value}}); }

void SettingsStore::SetInts(const std::map<std::string, int>& values) {
  // A value written again as it is leaves the file alone (each stage start stores its layout).
  bool changed = false;
  for (auto& [k, v] : values) {
    // An invalid key is skipped without a message, while the rest of the batch is stored and
    // written in a single save.
    if (!ValidKey(k)) continue;
    auto [it, added] = values_.try_emplace(k, v);
    // A new key already holds v here, so the added flag is what makes it count as a change, even
    // for a value of 0.
    if (!added && it->second == v) continue;
    it->second = v;
    changed = true;
  }
  if (changed) save();
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void SettingsStore::DeleteKey(const std::string& key) {
  // Deleting a key that isn't there leaves the file alone.
  if (values_.erase(key)) save();
}

}  // namespace nh
