#include "platform/headless/runner.h"

#include <cstdio>
#include <fstream>

#include "engine/core/dump.h"

namespace nh {

namespace fs = std::filesystem;

fs::path FindAssetDir(const AppOptions& o, const char* argv0) {
  if (!o.assetDir.empty()) return o.assetDir;
  std::error_code ec;
  if (argv0) {
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    for (fs::path p : {exe / "assets", exe / "../share/ninth-horizon/assets"})
      if (fs::is_directory(p / "scenes", ec)) return p;
  }
#ifdef NH_DEFAULT_ASSETS
  return NH_DEFAULT_ASSETS;
#else
  return "assets";
#endif
}

std::vector<fs::path> AssetRoots(const AppOptions& o) {
  std::vector<fs::path> r;
  if (!o.dataDir.empty()) r.push_back(o.dataDir);
  r.push_back(o.assetDir.empty() ? FindAssetDir(o, nullptr) : fs::path(o.assetDir));
  return r;
}

GameSession::GameSession(const AppOptions& o) {
  assets_ = std::make_unique<Assets>(AssetRoots(o));
  settings_ = std::make_unique<SettingsStore>(o.settingsFile);
  SettingsStore::setCurrent(settings_.get());
  world_ = std::make_unique<World>();
  world_->setAssets(assets_.get());
  if (o.seed) world_->seed(*o.seed);
  if (o.windowW > 0 && o.windowH > 0) {
    // The 16:9 view inside the window, and the window's shape for the overlay canvases.
    const float W = float(o.windowW), H = float(o.windowH);
    const bool wide = W / H > 16.f / 9.f;
    world_->setScreenSize(wide ? H * 16.f / 9.f : W, wide ? H : W * 9.f / 16.f);
    world_->setWindowAspect(W / H);
  }
  scene_ = o.scene;
}

GameSession::~GameSession() {
  world_.reset();
  SettingsStore::setCurrent(nullptr);
}

bool GameSession::loadFirstScene() {
  // Files read later in the run are checked now, so a broken one stops the start.
  bool ok = true;
  for (auto& e : assets_->checkFile("physics.json")) { world_->reportError(e); ok = false; }
  return ok && world_->loadSceneNow(scene_);
}

nlohmann::json GameSession::DumpWorldFor() { return DumpWorld(*world_, settings_.get()); }

HeadlessRunner::HeadlessRunner(const AppOptions& o) : opts_(o), session_(o) {}

bool HeadlessRunner::writeDump(const std::string& file) {
  std::ofstream out(file, std::ios::binary);
  if (!out) { std::fprintf(stderr, "error: cannot write dump %s\n", file.c_str()); return false; }
  out << session_.dump().dump(1) << "\n";
  return bool(out);
}

int HeadlessRunner::run() {
  World& w = session_.world();
  w.setFixedStep(true);
  if (!opts_.inputFile.empty()) {
    std::vector<std::string> errors;
    if (!script_.load(opts_.inputFile, errors)) {
      for (auto& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
      return 1;
    }
  }
  if (!session_.loadFirstScene()) return 1;
  int frames = opts_.frames;
  bool ok = true;
  for (auto& file : script_.dumpsAt(0)) ok &= writeDump(file);  // the loaded scene, before any frame
  for (int f = 1; f <= frames && !w.quitRequested(); ++f) {
    w.inputHook = [this, f](World& world) { script_.apply(world, f); };
    w.step(opts_.dt);
    for (auto& file : script_.dumpsAt(f)) ok &= writeDump(file);
    if (afterFrame) afterFrame(w, f);
  }
  w.inputHook = nullptr;
  if (!opts_.dumpFile.empty()) ok &= writeDump(opts_.dumpFile);
  return ok && script_.failures() == 0 ? 0 : 1;
}

int CheckData(const AppOptions& o) {
  Assets assets(AssetRoots(o));
  auto errors = assets.checkAll();
  for (auto& e : errors) std::printf("%s\n", e.c_str());
  size_t scenes = assets.list("scenes", false).size(), templates = assets.list("templates", true).size();
  std::fprintf(stderr, "check-data: %zu scenes, %zu templates, %zu errors\n", scenes, templates, errors.size());
  return errors.empty() ? 0 : 1;
}

}  // namespace nh
