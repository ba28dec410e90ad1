#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "session/ad_services.h"
#include "session/app_options.h"
#include "session/input_record.h"
#include "session/input_script.h"
#include "session/replay.h"

namespace nh {

class Assets;
class SettingsStore;
class World;
class RecordApplier;
struct DrawList;

// The game's own asset folder: the option, else next to the program, else the source tree.
std::filesystem::path FindAssetDir(const AppOptions& o, const char* argv0);
std::vector<std::filesystem::path> AssetRoots(const AppOptions& o);
// --check-data: every scene and template loaded and checked; the exit status.
int CheckData(const AppOptions& o);
// The options' files, read and written: an output that is also an input, or two kinds
// of output on one file, is one line naming both options; empty when there is none.
std::string FileClash(const AppOptions& o);
// The game's version, as replays carry it.
const char* GameVersion();

// The running game: world, assets, settings, the random source, the ad services and
// one chain of input sources that fills each frame's input record. Both front ends
// run on it; it records the run when asked (--record) or plays a recording back in
// place of every source (--replay), checking the state as it goes.
class GameSession {
 public:
  explicit GameSession(const AppOptions& o);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  World& world() { return *world_; }
  Assets& assets() { return *assets_; }
  SettingsStore& settings() { return *settings_; }
  Random& random() { return random_; }
  // The ad network the --ads mode chose (none when not given); null while a replay
  // plays, which asks no network.
  AdServices* ads() { return ads_.get(); }
  // Before start: another network in its place (tests).
  void setAdNetwork(std::unique_ptr<AdNetwork> network);
  // The ad on screen, over what the world drew.
  void drawAds(DrawList& list) const;

  // ---- before start ----
  // A source asked after those before it (not owned; it must outlive the session).
  void addSource(InputSource& s) { sources_.push_back(&s); }
  // Headless: every frame the same step. A window measures each frame instead.
  void setFixedStep(float dt);
  void setVariableStep();
  // The logical view in pixels the run starts with (the window's letterboxed view),
  // and the window's width / height.
  void setView(float w, float h, float windowAspect);

  // Reads the replay or the input script, opens the recording and loads the first
  // scene. False after error lines on stderr.
  bool start();

  // ---- the frames ----
  // Gathers the frame's record (dt: what the window measured; headless passes its
  // step), records it, runs the frame and checks or stores the state hash.
  void runFrame(float measuredDt);
  int frame() const { return frame_; }
  bool replaying() const { return replay_ != nullptr; }
  int replayFrames() const;
  // The last recorded frame has run, or the state already left the recording.
  bool replayOver() const;
  bool diverged() const { return divergedAt_ > 0; }
  int inputFailures() const;
  const InputScript* script() const { return script_.get(); }

  // Ends the recording and says how the replay went: 0 when every hash matched and
  // everything was written, 1 otherwise.
  int finish();

  nlohmann::json dump();

 private:
  void writeHash(int frame);
  void checkHash(int frame);

  AppOptions opts_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<SettingsStore> settings_;
  Random random_;
  std::unique_ptr<AdServices> ads_;
  std::vector<std::string> adErrors_;  // an --ads mode that made no network
  std::unique_ptr<World> world_;
  RecordApplier* applier_ = nullptr;
  std::vector<InputSource*> sources_;
  std::unique_ptr<InputScript> script_;
  std::unique_ptr<Replay> replay_;
  std::unique_ptr<ReplaySource> replaySource_;
  ReplayWriter writer_;
  ReplayHeader header_;
  std::string replayError_;
  bool started_ = false, finished_ = false, failed_ = false;
  int frame_ = 0;
  int divergedAt_ = 0, lastMatch_ = 0;
  int finishCode_ = 0;
};

}  // namespace nh
