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

namespace nh {

std::string GameFontPath(const std::string& assetDir) {
  if (const char* f = std::getenv("NH_FONT"); f && *f) return f;
  if (SDL_RWops* rw = SDL_RWFromFile(kDefaultFontPath, "rb")) {
    SDL_RWclose(rw);
    return kDefaultFontPath;
  }
  // No system copy (Android): the one packed with the game's assets.
  return (assetDir.empty() ? std::string("fonts") : assetDir + "/fonts") + "/DejaVuSans.ttf";
}

namespace {

// Taken while the program starts, for the launch-to-first-frame figure.
const auto kStarted = std::chrono::steady_clock::now();

std::string PrefDir() {
  char* p = SDL_GetPrefPath("NinthHorizon", "NinthHorizon");
  if (!p) return "";
  std::string s = p;
  SDL_free(p);
  return s;
}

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
  explicit WindowedGame(const AppOptions& o) : opts_(o) { fps_.visible = o.showFps; }
  int run();

 private:
  void handleWindowEvent(const SDL_Event& e);
  void setPaused(bool p);
  void toggleFullscreen();
  void screenshot();
  void updateSizes();

  AppOptions opts_;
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
  int exitCode_ = 0;
  FpsOverlay fps_;
  std::optional<FpsOverlay> fpsLog_;  // NH_FPS_LOG=SECONDS: the same figures to stderr
  SceneStartLog sceneLog_;           // and each scene's first frames
};

// Overlay letters: legible at any window size, a whole number of pixels.
int OverlayPixels(const Letterbox& view) { return std::clamp(int(std::lround(view.h / 40)), 12, 48); }

void WindowedGame::updateSizes() {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(video_->renderer, &pw, &ph);
  SDL_GetWindowSize(video_->window, &ww, &wh);
  view_ = FitLetterbox(float(pw), float(ph));
  input_.setWindow(float(ww), float(wh));
  windowAspect_ = ph > 0 ? float(pw) / float(ph) : 16.f / 9.f;
  input_.setView(view_.w, view_.h, windowAspect_);  // the world hears of a change with the next frame's input
}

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

void WindowedGame::screenshot() {
  SDL_Rect area{int(view_.x), int(view_.y), int(view_.w), int(view_.h)};
  Bitmap b = ReadRenderer(video_->renderer, &area);
  std::string file = ScreenshotName(PrefDir());
  std::string err;
  if (SavePng(b, file, &err)) std::fprintf(stderr, "screenshot: %s\n", file.c_str());
  else std::fprintf(stderr, "error: screenshot %s: %s\n", file.c_str(), err.c_str());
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
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "error: SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::string err;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (opts_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  video_ = SdlVideo::Create("Ninth Horizon", opts_.windowW, opts_.windowH, flags, !opts_.unpaced, &err);
  if (!video_) {
    std::fprintf(stderr, "error: %s\n", err.c_str());
    SDL_Quit();
    return 1;
  }
  SDL_SetWindowMinimumSize(video_->window, 320, 180);
  // Without vsync, or where presenting does not wait, frames are paced to the
  // display's refresh rate.
  SDL_DisplayMode mode;
  const int hz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(video_->window), &mode) == 0 ? mode.refresh_rate : 0;
  FramePacer pacer(FramePacer::PeriodFor(hz), video_->vsync);
  std::fprintf(stderr, "video: %s renderer%s%s, %s, %.0f Hz\n", video_->rendererName.c_str(), video_->glRenderer.empty() ? "" : " on ",
               video_->glRenderer.c_str(), video_->vsync ? "vsync" : "no vsync, paced", 1.0 / pacer.period());
  if (const char* v = std::getenv("NH_FPS_LOG"); v && *v) {
    char* end = nullptr;
    double secs = std::strtod(v, &end);
    if (end && *end == 0 && secs > 0) fpsLog_.emplace(secs);
    else std::fprintf(stderr, "error: NH_FPS_LOG=%s: expected seconds between lines\n", v);
  }
  if (opts_.settingsFile.empty()) {
    std::string dir = PrefDir();
    if (!dir.empty()) opts_.settingsFile = dir + "settings.txt";
  }
  session_ = std::make_unique<GameSession>(opts_);
  World& w = session_->world();
  session_->setVariableStep();
  backend_ = std::make_unique<RenderBackend>(video_->renderer, session_->assets(), GameFontPath(opts_.assetDir));
  backend_->rasterBudgetMs = 4;  // a quarter of a frame at 60 Hz
  audio_ = std::make_unique<SdlAudioDevice>(session_->assets());
  if (audio_->open()) {
    // The session has one world for the whole run: its mixer is the device's.
    w.system<AudioSystem>().setMixer(std::make_unique<SdlMixer>(*audio_));
  }
  updateSizes();
  session_->setView(view_.w, view_.h, windowAspect_);
  session_->addSource(input_);
  auto shutDown = [this] {
    if (session_) exitCode_ = session_->finish();
    backend_.reset();
    session_.reset();  // the world and its mixer go before the device
    audio_.reset();
    video_.reset();
    SDL_Quit();
  };
  if (!session_->start()) {
    shutDown();
    return 1;
  }

  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  bool resumed = false, firstFrame = true;
  std::string drawnScene;
  // A measuring aid: NH_QUIT_AFTER_FIRST_FRAME=1 ends the run once a frame is on screen.
  const char* q = std::getenv("NH_QUIT_AFTER_FIRST_FRAME");
  const bool quitAfterFirst = q && *q && *q != '0';
  while (!w.quitRequested()) {
    SDL_Event ev;
    bool asleep = minimised_ || background_;
    // Asleep, the loop waits for events and does nothing else.
    while (asleep ? SDL_WaitEvent(&ev) : SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT: w.quit(); break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
        case SDL_WINDOWEVENT: handleWindowEvent(ev); break;
        case SDL_KEYDOWN:
          if (ev.key.keysym.sym == SDLK_F11 || (ev.key.keysym.sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT))) {
            if (!ev.key.repeat) toggleFullscreen();
            break;
          }
          if (ev.key.keysym.sym == SDLK_F3) {
            if (!ev.key.repeat) fps_.visible = !fps_.visible;
            break;
          }
          if (ev.key.keysym.sym == SDLK_F12) {
            if (!ev.key.repeat) shotRequested_ = true;
            break;
          }
          input_.handle(ev);
          break;
        default: input_.handle(ev); break;
      }
      setPaused(!focused_ || minimised_ || background_);
      bool nowAsleep = minimised_ || background_;
      if (asleep && !nowAsleep) {
        resumed = true;
        audio_->wake();
      } else if (!asleep && nowAsleep) {
        audio_->suspend();
      }
      asleep = nowAsleep;
      if (w.quitRequested()) break;
    }
    if (w.quitRequested()) break;
    if (minimised_ || background_) continue;
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = double(now - last) / double(freq);
    if (resumed) {
      dt = pacer.period();  // the time asleep is not game time
      resumed = false;
    }
    last = now;
    if (fpsLog_)  // the frame that ended now drew drawnScene
      if (std::string line = sceneLog_.frame(drawnScene, dt); !line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
    session_->runFrame(float(dt));
    drawnScene = w.sceneName();
    if (session_->replayOver()) w.quit();  // after this frame is drawn
    const Uint64 stepped = SDL_GetPerformanceCounter();
    video_->awaitPresented();
    BuildDrawList(w, list_);
    session_->drawAds(list_);
    backend_->draw(list_, view_);
    if (fps_.visible && !fps_.text().empty()) backend_->drawOverlayText(fps_.text(), OverlayPixels(view_));
    SDL_RenderFlush(video_->renderer);
    const Uint64 drawn = SDL_GetPerformanceCounter();
    auto ms = [freq](Uint64 ticks) { return double(ticks) * 1000.0 / double(freq); };
    fps_.frame(dt, ms(stepped - now), ms(drawn - stepped), w.entityCount());
    if (fpsLog_ && fpsLog_->frame(dt, ms(stepped - now), ms(drawn - stepped), w.entityCount()))
      std::fprintf(stderr, "%s\n", fpsLog_->logLine().c_str());
    if (shotRequested_) {
      screenshot();
      shotRequested_ = false;
    }
    SDL_RenderPresent(video_->renderer);
    video_->presented();
    backend_->uploadPrepared();
    if (firstFrame) {
      firstFrame = false;
      if (quitAfterFirst) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStarted).count();
        std::fprintf(stderr, "first frame presented %.0f ms after start (%s renderer)\n", ms, video_->rendererName.c_str());
        w.quit();
      }
      backend_->prepareMaterials();  // the other scenes' backgrounds, while this one plays
    }
    const double wait = pacer.afterPresent(double(SDL_GetPerformanceCounter()) / double(freq));
    if (pacer.vsyncJustRefuted())
      std::fprintf(stderr, "video: presenting does not wait for the display here; frames paced to %.0f Hz\n", 1.0 / pacer.period());
    if (wait > 0 && !opts_.unpaced) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  shutDown();
  return exitCode_;
}

}  // namespace

int RunSdl(const AppOptions& o) {
  WindowedGame g(o);
  return g.run();
}

int RunHeadlessWithScreenshots(const AppOptions& o) {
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
    RenderBackend backend(video->renderer, runner.session().assets(), GameFontPath(o.assetDir));
    OffscreenTarget target(video->renderer, o.windowW, o.windowH);
    if (!target.ok()) {
      std::fprintf(stderr, "error: offscreen target: %s\n", SDL_GetError());
      SDL_Quit();
      return 1;
    }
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
