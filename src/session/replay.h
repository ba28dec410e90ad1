#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "session/input_kinds.h"
#include "session/input_record.h"
#include "session/input_source.h"

namespace nh {

class World;
class SettingsStore;

// ---- limits: what a replay file may hold (its events' own are in input_kinds.h) ----
constexpr size_t kMaxReplayLine = 4096;
constexpr uint64_t kMaxReplayBytes = 64u << 20;
constexpr int kMaxReplayFrames = 24 * 60 * 60 * 60;  // a day at 60 frames a second
constexpr size_t kMaxReplayEvents = 2'000'000;
constexpr size_t kMaxReplaySettings = 4096;
constexpr int kStateHashEvery = 60;              // frames between stored state hashes

// What a run started from: enough to start the same run again.
struct ReplayHeader {
  std::string version;     // the game's version
  uint64_t dataHash = 0;   // DataHash of the asset folders
  uint32_t seed = 0;
  std::string scene;       // the first scene
  std::string ads;         // the --ads mode
  bool fixedStep = true;   // headless: every frame the same step; windowed: measured
  float step = 1.0f / 60;  // the fixed step (kept for reference when variable)
  float viewW = 1280, viewH = 720;  // the logical view in pixels at the start
  float aspect = 16.f / 9;          // the window's width / height at the start
  std::map<std::string, int> settings;  // the settings store at the start
  bool operator==(const ReplayHeader&) const = default;
};

struct Replay {
  ReplayHeader header;
  std::vector<InputRecord> frames;    // frames[0] is frame 1
  std::map<int, uint64_t> hashes;     // frame -> state hash after it ran
};

// Parses a replay file's text; false with one line ("NAME: line N: what") on any fault.
bool ParseReplay(std::string_view text, const std::string& name, Replay& out, std::string& error);
bool ReadReplay(const std::filesystem::path& file, Replay& out, std::string& error);

// Writes a recording as the run goes; every frame is on disk once the next begins, in a
// temporary file beside the replay's that takes its name when the run ends whole.
// Only what the reader takes is written: a header it would not read back is refused
// at open, before the run starts, and a frame it would refuse ends the recording with
// that frame named (finish says so, and no file is left).
class ReplayWriter {
 public:
  ReplayWriter() = default;
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;
  ~ReplayWriter();
  bool open(const std::filesystem::path& file, const ReplayHeader& h, std::string& error);
  void frame(const InputRecord& r);
  void hash(int frame, uint64_t h);
  // Writes the end line; false (with "FILE: ...: reason") when anything could not be
  // written, and then no file is left under the replay's name.
  bool finish(int frames, std::string& error);
  bool isOpen() const { return out_ != nullptr; }

 private:
  void put(std::string_view text);
  void abandon(std::string& error);
  std::filesystem::path file_, writing_;
  std::FILE* out_ = nullptr;
  bool direct_ = false;  // a device or pipe, written in place
  std::string why_;      // the first write's failure
  size_t frames_ = 0, events_ = 0;
};

// Plays a replay's records back, frame by frame.
class ReplaySource : public InputSource {
 public:
  explicit ReplaySource(const Replay& r) : replay_(r) {}
  void fill(int frame, InputRecord& record) override;

 private:
  const Replay& replay_;
};

// FNV-1a, 64 bits: stable everywhere, enough to tell states and data apart.
uint64_t Fnv1a(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ULL);
// Every file under the asset folders, in path order: names, sizes and contents.
uint64_t DataHash(const std::vector<std::filesystem::path>& roots);
// The state the dump shows, hashed as it is walked (nothing is built), without what
// follows the clock or the sound device rather than the game: the times, and whether
// the device is still sounding a voice.
uint64_t StateHash(World& w, const SettingsStore* settings);
std::string HashText(uint64_t h);  // 16 hex digits

}  // namespace nh
