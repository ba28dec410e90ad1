#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/settings/settings_store.h"
#include "platform/app_options.h"
#include "platform/headless/input_script.h"

namespace nh {

// The game's own asset folder: the option, else next to the program, else the source tree.
std::filesystem::path FindAssetDir(const AppOptions& o, const char* argv0);
std::vector<std::filesystem::path> AssetRoots(const AppOptions& o);

// World, assets and settings wired together: what every front end starts from.
class GameSession {
 public:
  explicit GameSession(const AppOptions& o);
  ~GameSession();
  World& world() { return *world_; }
  Assets& assets() { return *assets_; }
  SettingsStore& settings() { return *settings_; }
  bool loadFirstScene();  // the options' scene, loaded now
  nlohmann::json dump() { return DumpWorldFor(); }

 private:
  nlohmann::json DumpWorldFor();
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<World> world_;
  std::string scene_;
};

// Runs frames with the fixed step and the input script; writes dumps.
class HeadlessRunner {
 public:
  explicit HeadlessRunner(const AppOptions& o);
  // Returns the process exit code: 0, 1 when data or the script had errors, 2 for bad options.
  int run();
  // Called after every frame (screenshots hook in here).
  std::function<void(World&, int frame)> afterFrame;
  GameSession& session() { return session_; }

 private:
  bool writeDump(const std::string& file);
  AppOptions opts_;
  GameSession session_;
  InputScript script_;
};

int CheckData(const AppOptions& o);

}  // namespace nh
