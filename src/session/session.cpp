/*
 * Sets up one run of the game from the command line options and drives it frame by frame, live,
 * recorded or replayed. The constructor settles the header, from the options or from the replay
 * file, and builds the world and its services around it; start checks what the run depends on and
 * loads the first scene. A frame collects input into one record, writes it to the recording if
 * there is one, hands it to the applier and steps the world. State hashes are stored while
 * recording and compared while replaying. Problems found in the constructor are kept and reported
 * by start, and finish turns the whole run into an exit code.
 */
#include "session/session.h"

#include <cstdio>

#include "engine/ads/ad_mode.h"
#include "engine/ads/ad_system.h"
#include "engine/audio/audio_source.h"
#include "engine/core/dump.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/settings/settings_store.h"
#include "session/record_applier.h"

#ifndef NH_VERSION
// Used when the build defines no version. start() compares this text exactly, so a recording plays
// back only under the same string.
#define NH_VERSION "0"
#endif

namespace nh {

namespace fs = std::filesystem;

const char* GameVersion() { return NH_VERSION; }

fs::path FindAssetDir(const AppOptions& o, const char* argv0) {
  // A folder given by option is returned unchecked and ends the search.
  if (!o.assetDir.empty()) return o.assetDir;
  std::error_code ec;
  if (argv0) {
    // The path is made canonical first, so that a link to the program leads to the folder it is
    // really in. No search through PATH is made for a bare name.
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    for (fs::path p : {exe / "assets", exe / "../share/ninth-horizon/assets"})
      if (fs::is_directory(p / "scenes", ec)) return p;
  }
#ifdef NH_DEFAULT_ASSETS
  return NH_DEFAULT_ASSETS;
#else
  // Relative, so it depends on the folder the program is started from.
  return "assets";
#endif
}

std::vector<fs::path> AssetRoots(const AppOptions& o) {
  std::vector<fs::path> r;
  // The order counts: DataHash numbers the roots, so swapping them makes recordings refuse to
  // play.
  if (!o.dataDir.empty()) r.push_back(o.dataDir);
  // With no program path to pass, the search beside the program is skipped and the built-in
  // default is used.
  r.push_back(o.assetDir.empty() ? FindAssetDir(o, nullptr) : fs::path(o.assetDir));
  return r;
}

int CheckData(const AppOptions& o) {
  Assets assets(AssetRoots(o));
  auto errors = assets.checkAll();
  // Errors go to standard output and the summary to standard error, so piped output holds the
  // error lines alone.
  for (auto& e : errors) std::printf("%s\n", e.c_str());
  size_t scenes = assets.list("scenes", false).size(), templates = assets.list("templates", true).size();
  std::fprintf(stderr, "check-data: %zu scenes, %zu templates, %zu errors\n", scenes, templates, errors.size());
  return errors.empty() ? 0 : 1;
}

namespace {
// Whether two names lead to one file, whether or not it exists yet.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ea, eb;
  if (fs::exists(a, ea) && fs::exists(b, eb)) {
    // Writing a device twice (/dev/null) harms nothing.
    if (fs::is_character_file(a, ea)) return false;
    // Compares the files themselves, so two names joined by a symbolic or hard link count as one.
    return fs::equivalent(a, b, ea);
  }
  // With at least one file not there yet, only the names can be compared: "out/../a" and "a" come
  // out equal if both lead to the same folder.
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea), cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ca.empty() && ca == cb;
}
}  // namespace

std::string FileClash(const AppOptions& o) {
  // Two inputs may share a file, since reading harms nothing. Outputs are held against the inputs
  // and against each other.
  std::vector<std::pair<std::string, std::string>> inputs, outputs;  // option, file
  if (!o.inputFile.empty()) inputs.push_back({"--input", o.inputFile});
  if (!o.replayFile.empty()) inputs.push_back({"--replay", o.replayFile});
  // Drops the 7 characters of "script:" to leave the file name.
  if (o.ads.rfind("script:", 0) == 0) inputs.push_back({"--ads script:", o.ads.substr(7)});
  if (!o.settingsFile.empty()) inputs.push_back({"--settings", o.settingsFile});
  if (!o.recordFile.empty()) outputs.push_back({"--record", o.recordFile});
  if (!o.dumpFile.empty()) outputs.push_back({"--dump", o.dumpFile});
  for (auto& [frame, file] : o.screenshots) outputs.push_back({"--screenshot", file});
  for (size_t i = 0; i < outputs.size(); ++i) {
    auto& [opt, file] = outputs[i];
    for (auto& [inOpt, inFile] : inputs)
      if (SameFile(file, inFile)) return opt + " " + file + " is also the " + inOpt + " file: writing it would destroy what the run reads";
    // Starting at i + 1 looks at each pair once. Outputs of the same option are let through, so
    // two screenshots may name one file.
    for (size_t j = i + 1; j < outputs.size(); ++j)
      if (outputs[j].first != opt && SameFile(file, outputs[j].second))
        return opt + " " + file + " is also the " + outputs[j].first + " file: one would overwrite the other";
  }
  return {};
}

namespace {
void Error(const std::string& line) { std::fprintf(stderr, "error: %s\n", line.c_str()); }
}  // namespace

GameSession::GameSession(const AppOptions& o) : opts_(o) {
  assets_ = std::make_unique<Assets>(AssetRoots(o));
  header_.version = GameVersion();
  header_.seed = o.seed.value_or(kDefaultSeed);
  header_.scene = o.scene;
  header_.ads = o.ads;
  header_.step = o.dt;
  if (o.windowW > 0 && o.windowH > 0) {
    // The 16:9 view inside the window (--size), and the window's shape for the overlay canvases.
    const float W = float(o.windowW), H = float(o.windowH);
    // A 1600x720 window has the shape 2.22, wider than 16:9, so its height decides: the view is
    // 1280x720 and the aspect stays 2.22. In a taller window the width decides.
    const bool wide = W / H > 16.f / 9.f;
    header_.viewW = wide ? H * 16.f / 9.f : W;
    header_.viewH = wide ? H : W * 9.f / 16.f;
    header_.aspect = W / H;
  }
  if (!o.replayFile.empty()) {
    // The recording says how the run starts; the user's settings file stays untouched.
    replay_ = std::make_unique<Replay>();
    std::string err;
    // After a failed read the header keeps the values from the options, so the rest of the
    // constructor still has something to work with until start() reports the error.
    if (ReadReplay(o.replayFile, *replay_, err)) header_ = replay_->header;
    else replayError_ = err;
    settings_ = std::make_unique<SettingsStore>();
    // The store is built without a file and filled from the recording, which is what keeps the
    // user's settings out of a replay.
    settings_->SetInts(header_.settings);
  } else {
    settings_ = std::make_unique<SettingsStore>(o.settingsFile);
  }
  // Comes after the header is settled, so a replay draws from the recorded seed and not from the
  // option's.
  random_.seed(header_.seed);
  world_ = std::make_unique<World>();
  assets_->attach(*world_);
  // The world is given plain pointers to the settings and the random source, so both have to
  // outlive it.
  world_->setSettings(settings_.get());
  world_->setRandom(&random_);
  if (o.verbose) world_->logSink = [](const std::string& line) { std::fprintf(stderr, "log: %s\n", line.c_str()); };
  applier_ = &world_->system<RecordApplier>();
  if (!replay_) {
    // An empty mode would be refused when the header is read back, so it is written out as "none".
    if (header_.ads.empty()) header_.ads = "none";
    std::vector<std::string> errors;
    // Its own stream of the seed: the network's fill never moves the game's numbers.
    if (auto n = MakeAdNetwork(header_.ads, header_.seed, errors)) setAdNetwork(std::move(n));
    else adErrors_ = std::move(errors);
  }
}

GameSession::~GameSession() {
  // A recording left open by an early exit is still ended whole, while the world is there for the
  // last state hash.
  if (started_ && !finished_ && writer_.isOpen()) finish();
  world_.reset();  // before the services it was handed (the ad network among them)
}

void GameSession::setAdNetwork(std::unique_ptr<AdNetwork> network) {
  // In a replay the recorded input already holds what the ads contributed, so no live network is
  // let in.
  if (replay_) return;
  ads_ = network ? std::make_unique<AdServices>(std::move(network)) : nullptr;
  world_->system<AdSystem>().setNetwork(ads_ ? &ads_->network() : nullptr);
  // A network set here stands in for the one the mode could not make, so its errors no longer stop
  // start().
  adErrors_.clear();
}

void GameSession::drawAds(DrawList& list) const {
  if (ads_) ads_->draw(list);
}

void GameSession::setFixedStep(float dt) {
  // A replay keeps its recorded step. In a live run, call this before start(), which writes the
  // header to the recording.
  if (replay_) return;
  header_.fixedStep = true;
  header_.step = dt;
}

void GameSession::setVariableStep() {
  if (replay_) return;
  header_.fixedStep = false;
}

void GameSession::setView(float w, float h, float windowAspect) {
  // Written as a negated comparison so that NaN is refused too; "w < 1" would let it through. 1 is
  // also the least the replay reader accepts.
  if (replay_ || !(w >= 1) || !(h >= 1)) return;
  header_.viewW = w;
  header_.viewH = h;
  if (windowAspect > 0) header_.aspect = windowAspect;
}

bool GameSession::start() {
  started_ = true;
  // A run starts from the statics' starting values, whatever ran before it in this
  // process: a replay assumes them.
  Registry::instance().restoreStatics();
  // The world's mixer was handed the volume of whatever ran before.
  SetMasterVolume(*world_, MasterVolume());
  if (replay_) {
    if (!replayError_.empty()) { Error(replayError_); failed_ = true; return false; }
    const std::string& file = opts_.replayFile;
    // Any difference in version refuses the replay, before the costlier hash of the data is worked
    // out.
    if (header_.version != GameVersion()) {
      Error(file + ": recorded by version " + header_.version + ", this is version " + GameVersion() + ": not replayed");
      failed_ = true;
      return false;
    }
    if (uint64_t here = DataHash(assets_->roots()); here != header_.dataHash) {
      Error(file + ": recorded with other game data (data hash " + HashText(header_.dataHash) + ", here " + HashText(here) +
            "): not replayed");
      failed_ = true;
      return false;
    }
    replaySource_ = std::make_unique<ReplaySource>(*replay_);
    applier_->setSource(file);
  } else {
    if (!adErrors_.empty()) {
      for (auto& e : adErrors_) Error(e);
      failed_ = true;
      return false;
    }
    if (!opts_.inputFile.empty()) {
      script_ = std::make_unique<InputScript>();
      std::vector<std::string> errors;
      if (!script_->load(opts_.inputFile, errors)) {
        for (auto& e : errors) Error(e);
        failed_ = true;
        return false;
      }
      script_->follow(*world_);
      // First: a script stands for the player's hands, which the sources after it (a
      // pilot handing over, the menu's demo) watch.
      sources_.insert(sources_.begin(), script_.get());
      applier_->setSource(opts_.inputFile);
    }
    // Taken here and not in the constructor, so settings changed before the start are part of the
    // recording.
    header_.settings = settings_->all();
    if (!opts_.recordFile.empty()) {
      // Hashing reads all the asset files, so it is done only when a recording needs it. It has to
      // precede open, which writes the header out.
      header_.dataHash = DataHash(assets_->roots());
      std::string err;
      if (!writer_.open(opts_.recordFile, header_, err)) { Error(err); failed_ = true; return false; }
    }
  }
  // From here on live and replayed runs take the same path, with the header as the single source
  // of step, view and scene.
  world_->setFixedStep(header_.fixedStep);
  world_->setScreenSize(header_.viewW, header_.viewH);
  world_->setWindowAspect(header_.aspect);
  // Files read later in the run are checked now, so a broken one stops the start.
  bool ok = true;
  for (auto& e : assets_->checkFile("physics.json")) { Error(e); ok = false; }
  if (!ok || !world_->loadSceneNow(header_.scene)) { failed_ = true; return false; }
  return true;
}

void GameSession::runFrame(float measuredDt) {
  // Counted before use, so the first frame is 1, as the recording numbers it.
  ++frame_;
  InputRecord rec;
  rec.dt = header_.fixedStep ? header_.step : measuredDt;
  if (replaySource_) {
    // The recording stands in for every live source; what they caught is dropped.
    InputRecord live;
    // The sources are still asked, so that input they have gathered does not pile up; the record
    // they fill is thrown away.
    for (InputSource* s : sources_) s->fill(frame_, live);
    // Overwrites the whole record, so the recorded step time replaces the one set above.
    replaySource_->fill(frame_, rec);
  } else {
    for (InputSource* s : sources_) s->fill(frame_, rec);
    if (ads_) ads_->fill(frame_, rec);  // last: a full-screen ad takes the presses
  }
  // Written before the step, so a run that dies in this frame still leaves the input that led to
  // it, and before the record is moved away below.
  if (writer_.isOpen()) writer_.frame(rec);
  // Copied out because the record is moved into the applier on the next line.
  const float dt = rec.dt;
  applier_->setNext(std::move(rec), frame_);
  world_->step(dt);
  // Follows the step, since a stored hash describes the state after its frame: with a spacing of
  // 60 that is after frames 60, 120 and so on.
  if (writer_.isOpen() && frame_ % kStateHashEvery == 0) writeHash(frame_);
  // Checking ends at the first mismatch; later states would differ as well and repeat the error.
  if (replay_ && !diverged()) checkHash(frame_);
}

void GameSession::writeHash(int frame) { writer_.hash(frame, StateHash(*world_, settings_.get())); }

void GameSession::checkHash(int frame) {
  auto it = replay_->hashes.find(frame);
  // Frames without a stored hash are passed over, so a divergence is noticed at the next stored
  // one and may have begun earlier.
  if (it == replay_->hashes.end()) return;
  const uint64_t here = StateHash(*world_, settings_.get());
  if (here == it->second) {
    lastMatch_ = frame;
    return;
  }
  divergedAt_ = frame;
  Error(opts_.replayFile + ": the state parts from the recording at frame " + std::to_string(frame) + " (hash " + HashText(here) +
        ", recorded " + HashText(it->second) + ")" +
        (lastMatch_ > 0 ? "; it last matched at frame " + std::to_string(lastMatch_) : ", the first stored hash"));
}

int GameSession::replayFrames() const { return replay_ ? int(replay_->frames.size()) : 0; }

// A diverged replay is over at once, even with frames left.
bool GameSession::replayOver() const { return replay_ && (diverged() || frame_ >= replayFrames()); }

int GameSession::inputFailures() const { return applier_->failures(); }

int GameSession::finish() {
  // A second call does nothing but repeat the first result, so the end line and the messages come
  // out once.
  if (finished_) return finishCode_;
  finished_ = true;
  int rc = failed_ ? 1 : 0;
  if (script_ && !failed_)
    if (std::string unrun = script_->neverRan(); !unrun.empty()) std::fprintf(stderr, "note: %s\n", unrun.c_str());
  if (settings_->writeFailed()) rc = 1;  // said when it happened
  if (writer_.isOpen()) {
    // Skipped when the last frame already has its hash, as the reader refuses two for one frame. A
    // run of 150 frames stores hashes at 60, 120 and 150.
    if (frame_ > 0 && frame_ % kStateHashEvery != 0) writeHash(frame_);  // the state at the very end
    std::string err;
    if (!writer_.finish(frame_, err)) { Error(err); rc = 1; }
  }
  // A failed start has already said why, so no further replay errors are added to it.
  if (replay_ && !failed_) {
    if (diverged()) {
      // The mismatch was reported when it was found, so only the exit code is set.
      rc = 1;
    } else if (frame_ < replayFrames()) {
      Error(opts_.replayFile + ": stopped at frame " + std::to_string(frame_) + " of " + std::to_string(replayFrames()));
      rc = 1;
    } else if (inputFailures() > 0) {
      // A replay is exact or it fails: an event that did not apply is a run the recording did not make.
      Error(opts_.replayFile + ": " + std::to_string(inputFailures()) + " recorded event" + (inputFailures() > 1 ? "s" : "") +
            " did not apply: not replayed exactly");
      rc = 1;
    } else {
      // Reached only with all frames run and no mismatch, so the number of stored hashes is also
      // the number matched.
      std::fprintf(stderr, "replay: %d frames, %zu state hashes matched\n", frame_, replay_->hashes.size());
    }
  }
  finishCode_ = rc;
  return rc;
}

nlohmann::json GameSession::dump() { return DumpWorld(*world_, settings_ ? &settings_->all() : nullptr); }

}  // namespace nh
