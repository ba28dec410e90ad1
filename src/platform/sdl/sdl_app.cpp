#include "platform/sdl/sdl_app.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "platform/headless/runner.h"
#include "platform/sdl/fps_overlay.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/render_backend.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/video.h"
#include "session/session.h"

#ifdef __EMSCRIPTEN__
#include <nlohmann/json.hpp>

#include "engine/core/dump.h"
#include "engine/core/entity.h"
#include "engine/settings/settings_store.h"
#include "platform/web/browser_loop.h"
#endif

namespace nh {

// A non-empty NH_FONT wins and is returned without checking that the file exists. The system font
// is probed by opening it; with an empty assetDir the last resort is the relative path
// fonts/DejaVuSans.ttf.
std::string GameFontPath(const std::string& assetDir) {
  if (const char* f = std::getenv("NH_FONT"); f && *f) return f;
  if (SDL_RWops* rw = SDL_RWFromFile(kDefaultFontPath, "rb")) {
    SDL_RWclose(rw);
    return kDefaultFontPath;
  }
  // No system copy (Android): the one packed with the game's assets.
  return (assetDir.empty() ? std::string("fonts") : assetDir + "/fonts") + "/DejaVuSans.ttf";
}

std::string UserDataDir() {
  char* p = SDL_GetPrefPath("NinthHorizon", "NinthHorizon");
  if (!p) return "";
  std::string s = p;
  SDL_free(p);
  return s;
}

namespace {

// Taken while the program starts, for the launch-to-first-frame figure.
const auto kStarted = std::chrono::steady_clock::now();

// The stamp only resolves seconds, so names already taken are skipped by trying to open each one:
// if X.png exists the next try is X-2.png, then X-3.png, until an open fails.
std::string ScreenshotName(const std::string& dir) {
  std::time_t t = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  std::string base = dir + "screenshot-" + stamp;
  std::string name = base + ".png";
  for (int i = 2; SDL_RWops* f = SDL_RWFromFile(name.c_str(), "rb"); ++i) {
    SDL_RWclose(f);
    name = base + "-" + std::to_string(i) + ".png";
  }
  return name;
}

class WindowedGame {
 public:
  WindowedGame(const AppOptions& o, SessionSetup setup) : opts_(o), setup_(std::move(setup)) { fps_.visible = o.showFps; }
  // start, then frame after frame, then end: the shape a browser's main loop drives too.
  int run();
  // The window, the renderer, the sound and the session; false (exitCode_ said) when one fails.
  bool start();
  // One frame: the events, then (unless asleep) a step of the game, its picture and the
  // pacing. False once the game is to end.
  bool frame();
  // The session's end (its exit status), then everything in the order it must go.
  int end();
  GameSession* session() { return session_.get(); }

 private:
  bool startVideo();
  void startSession();
  // The window's events since the last frame; true when the loop slept waiting for the
  // window to come back.
  bool pumpEvents();
  void onKeyDown(const SDL_Event& ev);
  void draw(double dt, Uint64 began, Uint64 stepped);
  void pace();
  void handleWindowEvent(const SDL_Event& e);
  void setPaused(bool p);
  void toggleFullscreen();
  void screenshot(double now);
  void updateSizes();

  AppOptions opts_;
  SessionSetup setup_;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<SdlAudioDevice> audio_;
  SdlInput input_;
  DrawList list_;
  Letterbox view_;
  float windowAspect_ = 16.f / 9.f;
  bool focused_ = true, minimised_ = false, background_ = false, paused_ = false;
  bool shotRequested_ = false;
  std::string notice_;      // what the last screenshot became, shown for a moment
  double noticeUntil_ = 0;  // seconds on the window's clock
  int exitCode_ = 0;
  FpsOverlay fps_;
  std::optional<FpsOverlay> fpsLog_;  // NH_FPS_LOG=SECONDS: the same figures to stderr
  std::optional<FramePacer> pacer_;
  Uint64 freq_ = 1, last_ = 0;            // the performance counter's rate; the last frame's start
  bool resumed_ = false;                  // back from asleep: the time away is not game time
  bool firstFrame_ = true, quitAfterFirst_ = false;
  bool started_ = false;
  SceneStartLog sceneLog_;  // NH_FPS_LOG: and each scene's first frames
  std::string drawnScene_;  // the scene the last frame drew
#ifdef __EMSCRIPTEN__
  std::map<std::string, int> syncedSettings_;  // what the browser's store holds
#endif
};

// Overlay letters: legible at any window size, a whole number of pixels.
int OverlayPixels(const Letterbox& view) { return std::clamp(int(std::lround(view.h / 40)), 12, 48); }

// The view is fitted in renderer pixels, but input_ also gets the window size in SDL's window
// units; the two differ on a high-DPI display. A zero height, as a collapsed window can report,
// falls back to 16:9 instead of dividing by zero. Needs video_ to exist.
void WindowedGame::updateSizes() {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(video_->renderer, &pw, &ph);
  SDL_GetWindowSize(video_->window, &ww, &wh);
  view_ = FitLetterbox(float(pw), float(ph));
  input_.setWindow(float(ww), float(wh));
  windowAspect_ = ph > 0 ? float(pw) / float(ph) : 16.f / 9.f;
  input_.setView(view_.w, view_.h, windowAspect_);  // the world hears of a change with the next frame's input
}

// Passes on changes only, so it can be called after every event without repeating the focus notice
// to input_.
void WindowedGame::setPaused(bool p) {
  if (p == paused_) return;
  paused_ = p;
  input_.setFocusLost(p);
}

void WindowedGame::toggleFullscreen() {
  bool fs = (SDL_GetWindowFlags(video_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  SDL_SetWindowFullscreen(video_->window, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  updateSizes();
}

// How long the window says where a screenshot went.
constexpr double kNoticeSeconds = 4;

void WindowedGame::screenshot(double now) {
  // The whole window: on a wide one the controls and the HUD reach into the margins.
  Bitmap b = ReadRenderer(video_->renderer, nullptr);
  const std::string dir = UserDataDir();
  std::string file = ScreenshotName(dir);
  std::string err;
  if (SavePng(b, file, &err)) {
    std::fprintf(stderr, "screenshot: %s\n", file.c_str());
    notice_ = "Screenshot saved in " + (dir.empty() ? std::string("the current folder") : dir) + "\n" + file.substr(dir.size());
  } else {
    std::fprintf(stderr, "error: screenshot %s: %s\n", file.c_str(), err.c_str());
    notice_ = "Screenshot not saved: " + err;
  }
  noticeUntil_ = now + kNoticeSeconds;
}

void WindowedGame::handleWindowEvent(const SDL_Event& e) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: updateSizes(); break;
    default: break;
  }
}

int WindowedGame::run() {
  if (!start()) {
    end();
    return 1;
  }
  while (frame()) {
  }
  return end();
}

bool WindowedGame::start() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "error: SDL: %s\n", SDL_GetError());
    exitCode_ = 1;
    return false;
  }
  started_ = true;
  if (!startVideo()) {
    exitCode_ = 1;
    return false;
  }
  startSession();
  if (!session_->start()) {
    exitCode_ = 1;
    return false;
  }
  freq_ = SDL_GetPerformanceFrequency();
  last_ = SDL_GetPerformanceCounter();
  // A measuring aid: NH_QUIT_AFTER_FIRST_FRAME=1 ends the run once a frame is on screen.
  const char* q = std::getenv("NH_QUIT_AFTER_FIRST_FRAME");
  quitAfterFirst_ = q && *q && *q != '0';
  return true;
}

bool WindowedGame::startVideo() {
  // With no display SDL falls back on a driver that shows nothing, and the game would
  // play to nobody. Chosen on purpose (SDL_VIDEODRIVER), such a driver is run as asked.
  const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const char* driver = SDL_GetCurrentVideoDriver();
  if ((!chosen || !*chosen) && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr,
                 "error: no display to open the window on (no X11 or Wayland display: DISPLAY and WAYLAND_DISPLAY are unset); "
                 "play on a desktop, run --headless, or choose a video driver (SDL_VIDEODRIVER=offscreen runs the window unseen)\n");
    return false;
  }
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::string err;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (opts_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  video_ = SdlVideo::Create("Ninth Horizon", opts_.windowW, opts_.windowH, flags, !opts_.unpaced, &err);
  if (!video_) {
    std::fprintf(stderr, "error: %s\n", err.c_str());
    return false;
  }
  SDL_SetWindowMinimumSize(video_->window, 320, 180);
  // Without vsync, or where presenting does not wait, frames are paced to the
  // display's refresh rate.
  SDL_DisplayMode mode;
  const int hz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(video_->window), &mode) == 0 ? mode.refresh_rate : 0;
  pacer_.emplace(FramePacer::PeriodFor(hz), video_->vsync);
  std::fprintf(stderr, "video: %s renderer%s%s, %s, %.0f Hz%s\n", video_->rendererName.c_str(), video_->glRenderer.empty() ? "" : " on ",
               video_->glRenderer.c_str(), video_->vsync ? "vsync" : "no vsync, paced", 1.0 / pacer_->period(),
               FramePacer::UsableRate(hz) ? "" : " (the display gives no rate)");
  if (const char* v = std::getenv("NH_FPS_LOG"); v && *v) {
    char* end = nullptr;
    double secs = std::strtod(v, &end);
    if (end && *end == 0 && secs > 0) fpsLog_.emplace(secs);
    else std::fprintf(stderr, "error: NH_FPS_LOG=%s: expected seconds between lines\n", v);
  }
  return true;
}

void WindowedGame::startSession() {
  const std::string dataDir = UserDataDir();
  if (opts_.settingsFile.empty() && !dataDir.empty()) opts_.settingsFile = dataDir + "settings.txt";
  // Where a player finds the settings and screenshots.
  const std::string settings = opts_.settingsFile.empty() ? "kept in memory" : opts_.settingsFile;
  std::fprintf(stderr, "data: user data folder %s, settings %s\n", dataDir.empty() ? "(none: screenshots go to the current folder)" : dataDir.c_str(),
               settings.c_str());
  session_ = std::make_unique<GameSession>(opts_);
  World& w = session_->world();
  session_->setVariableStep();
  backend_ = std::make_unique<RenderBackend>(video_->renderer, session_->assets(), GameFontPath(opts_.assetDir));
  backend_->rasterBudgetMs = 4;  // a quarter of a frame at 60 Hz
#ifdef __EMSCRIPTEN__
  backend_->rastersOnWorker = false;  // a page without threads
  session_->world().setCanQuit(false);  // a page cannot close itself
#else
  backend_->rastersOnWorker = true;
#endif
  audio_ = std::make_unique<SdlAudioDevice>(session_->assets());
  if (audio_->open()) {
    // The session has one world for the whole run: its mixer is the device's.
    w.system<AudioSystem>().setMixer(std::make_unique<SdlMixer>(*audio_));
  }
  updateSizes();
  session_->setView(view_.w, view_.h, windowAspect_);
  session_->addSource(input_);
  if (setup_) setup_(*session_);
}

int WindowedGame::end() {
  if (session_) exitCode_ = session_->finish();
  backend_.reset();
  session_.reset();  // the world and its mixer go before the device
  audio_.reset();
  video_.reset();
  if (started_) SDL_Quit();
  started_ = false;
  return exitCode_;
}

void WindowedGame::onKeyDown(const SDL_Event& ev) {
  const SDL_Keysym& k = ev.key.keysym;
  if (k.sym == SDLK_F11 || (k.sym == SDLK_RETURN && (k.mod & KMOD_ALT))) {
    if (!ev.key.repeat) toggleFullscreen();
  } else if (k.sym == SDLK_F3) {
    if (!ev.key.repeat) fps_.visible = !fps_.visible;
  } else if (k.sym == SDLK_F12) {
    if (!ev.key.repeat) shotRequested_ = true;
  } else {
    input_.handle(ev);
  }
}

bool WindowedGame::pumpEvents() {
  World& w = session_->world();
  SDL_Event ev;
  bool asleep = minimised_ || background_;
  bool away = false;  // the loop slept waiting for the window to come back
#ifdef __EMSCRIPTEN__
  away = asleep;  // a page does not wait: the frames it was hidden for are its time away
#endif
  // Asleep, the loop waits for events and does nothing else.
  auto next = [&] {
    if (SDL_PollEvent(&ev)) return true;
    if (!asleep) return false;
    away = true;
#ifdef __EMSCRIPTEN__
    return false;  // a page must not wait: the browser calls again when it shows the page
#endif
    return SDL_WaitEvent(&ev) == 1;
  };
  while (next()) {
    switch (ev.type) {
      case SDL_QUIT: w.quit(); break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
      case SDL_APP_WILLENTERFOREGROUND:
      case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
      case SDL_WINDOWEVENT: handleWindowEvent(ev); break;
      case SDL_KEYDOWN: onKeyDown(ev); break;
      default: input_.handle(ev); break;
    }
    bool nowAsleep = minimised_ || background_;
    if (asleep && !nowAsleep) {
      resumed_ = true;
      audio_->wake();
    } else if (!asleep && nowAsleep) {
      audio_->suspend();
    }
    asleep = nowAsleep;
    if (w.quitRequested()) break;
  }
  return away;
}

bool WindowedGame::frame() {
  World& w = session_->world();
  if (w.quitRequested()) return false;
  const bool away = pumpEvents();
  if (w.quitRequested()) return false;
  // Whether the player is away is decided once a frame, from where the events left
  // the window: a loss and a return between two frames (as a window reports while it
  // opens, hidden and shown again as well) are no absence. A wait for the window to
  // come back is, even when it is back by now: the game hears of it in this frame and
  // of the return in the next.
  setPaused(away || !focused_);
  if (minimised_ || background_) return true;
  const Uint64 now = SDL_GetPerformanceCounter();
  double dt = double(now - last_) / double(freq_);
  if (resumed_) {
    dt = pacer_->period();  // the time asleep is not game time
    resumed_ = false;
  }
  last_ = now;
  if (fpsLog_)  // the frame that ended now drew drawnScene_
    if (std::string line = sceneLog_.frame(drawnScene_, dt); !line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
  session_->runFrame(float(dt));
#ifdef __EMSCRIPTEN__
  // Each save goes on to the browser's store at once: a page can be closed at any time.
  if (session_->settings().all() != syncedSettings_) {
    syncedSettings_ = session_->settings().all();
    SyncUserData();
  }
#endif
  drawnScene_ = w.sceneName();
  if (session_->replayOver()) w.quit();  // after this frame is drawn
  draw(dt, now, SDL_GetPerformanceCounter());
  pace();
  return !w.quitRequested();
}

void WindowedGame::draw(double dt, Uint64 began, Uint64 stepped) {
  World& w = session_->world();
  video_->awaitPresented();
  BuildDrawList(w, list_);
  session_->drawAds(list_);
  backend_->draw(list_, view_);
  if (fps_.visible && !fps_.text().empty()) backend_->drawOverlayText(fps_.text(), OverlayPixels(view_));
  SDL_RenderFlush(video_->renderer);
  const Uint64 drawn = SDL_GetPerformanceCounter();
  auto ms = [this](Uint64 ticks) { return double(ticks) * 1000.0 / double(freq_); };
  fps_.frame(dt, ms(stepped - began), ms(drawn - stepped), w.entityCount());
  if (fpsLog_ && fpsLog_->frame(dt, ms(stepped - began), ms(drawn - stepped), w.entityCount()))
    std::fprintf(stderr, "%s\n", fpsLog_->logLine().c_str());
  if (shotRequested_) {
    screenshot(double(SDL_GetPerformanceCounter()) / double(freq_));
    shotRequested_ = false;
  }
  // Drawn after the shot, so that a picture never shows what the one before became.
  if (!notice_.empty() && double(SDL_GetPerformanceCounter()) / double(freq_) < noticeUntil_)
    backend_->drawOverlayText(notice_, OverlayPixels(view_), RenderBackend::OverlayPlace::BottomCentre);
  SDL_RenderPresent(video_->renderer);
  video_->presented();
  backend_->uploadPrepared();
  if (firstFrame_) {
    firstFrame_ = false;
    if (quitAfterFirst_) {
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStarted).count();
      std::fprintf(stderr, "first frame presented %.0f ms after start (%s renderer)\n", ms, video_->rendererName.c_str());
      w.quit();
    }
    backend_->prepareMaterials();  // the other scenes' backgrounds, while this one plays
  }
}

void WindowedGame::pace() {
  const double wait = pacer_->afterPresent(double(SDL_GetPerformanceCounter()) / double(freq_));
  if (pacer_->vsyncJustRefuted())
    std::fprintf(stderr, "video: presenting does not wait for the display here; frames paced to %.0f Hz\n", 1.0 / pacer_->period());
#ifndef __EMSCRIPTEN__  // the browser paces a page's frames itself
  if (wait > 0 && !opts_.unpaced) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
#else
  (void)wait;
#endif
}

#ifdef __EMSCRIPTEN__
// The browser calls the frames; the game outlives main.
class BrowserGame final : public FrameLoop {
 public:
  BrowserGame(const AppOptions& o, const SessionSetup& setup) : game_(o, setup) {}
  bool start() override { return game_.start(); }
  bool frame() override {
    const bool on = game_.frame();
    if (first_ && game_.session()) {
      first_ = false;
      GameSession* s = game_.session();
      ExposeState([s] { return s->dump().dump(); });
      FirstFrameShown();
    }
    return on;
  }
  int end() override {
    ExposeState({});
    return game_.end();
  }

 private:
  WindowedGame game_;
  bool first_ = true;
};
#endif

}  // namespace

int RunSdl(const AppOptions& o, const SessionSetup& setup) {
#ifdef __EMSCRIPTEN__
  RunInBrowser(std::make_unique<BrowserGame>(o, setup));
  return 0;
#else
  WindowedGame g(o, setup);
  return g.run();
#endif
}

int RunHeadlessWithScreenshots(const AppOptions& o, const SessionSetup& setup) {
  std::map<int, std::vector<std::string>> shots;
  for (auto& [frame, file] : o.screenshots) {
    // A replay's length is known once it is read; frames past it are never shot.
    if (frame < 1 || (o.replayFile.empty() && frame > o.frames)) {
      std::fprintf(stderr, "error: --screenshot %d:%s: frame %d is not run (frames 1..%d)\n", frame, file.c_str(), frame, o.frames);
      return 2;
    }
    shots[frame].push_back(file);
  }
  PreferOffscreenVideo();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "error: SDL: %s\n", SDL_GetError());
    return 1;
  }
  int rc = 0;
  {
    std::string err;
    auto video = SdlVideo::Create("Ninth Horizon", o.windowW, o.windowH, SDL_WINDOW_HIDDEN, false, &err);
    if (!video) {
      std::fprintf(stderr, "error: %s\n", err.c_str());
      SDL_Quit();
      return 1;
    }
    HeadlessRunner runner(o);
    if (setup) setup(runner.session());
    RenderBackend backend(video->renderer, runner.session().assets(), GameFontPath(o.assetDir));
    OffscreenTarget target(video->renderer, o.windowW, o.windowH);
    if (!target.ok()) {
      std::fprintf(stderr, "error: offscreen target: %s\n", SDL_GetError());
      SDL_Quit();
      return 1;
    }
    if (!target.note().empty()) std::fprintf(stderr, "screenshots: %s\n", target.note().c_str());
    DrawList list;
    bool ok = true;
    runner.afterFrame = [&](World& w, int frame) {
      auto it = shots.find(frame);
      if (it == shots.end()) return;
      BuildDrawList(w, list);
      runner.session().drawAds(list);
      target.render(backend, list);
      Bitmap b = target.read();
      for (auto& file : it->second) {
        std::string why;
        if (!SavePng(b, file, &why)) {
          std::fprintf(stderr, "error: screenshot %s: %s\n", file.c_str(), why.c_str());
          ok = false;
        }
      }
    };
    rc = runner.run();
    for (auto& [frame, files] : shots)
      if (frame > runner.session().frame() && rc == 0) {
        std::fprintf(stderr, "error: --screenshot %d:%s: the run ended at frame %d\n", frame, files.front().c_str(),
                     runner.session().frame());
        ok = false;
      }
    if (rc == 0 && !ok) rc = 1;
  }
  SDL_Quit();
  return rc;
}

}  // namespace nh
