#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/bitmap.h"

namespace nh {

class RenderBackend;
struct DrawList;

// A window with its renderer: accelerated with vsync when the system has it,
// software otherwise.
struct SdlVideo {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool vsync = false;           // the renderer says presenting waits for the display
  std::string rendererName;     // SDL's: opengl, opengles2, software, ...
  std::string glRenderer;       // the OpenGL driver's own name (llvmpipe is software GL)
  ~SdlVideo();
  // An OpenGL driver queues frames; where presenting does not hold the program back
  // (an offscreen surface) it would queue without end, each frame with memory of its
  // own. So the driver starts on a frame once it is presented, and the next frame is
  // not drawn until that one is done: one frame in flight at most. Nothing on other
  // renderers.
  void presented();
  void awaitPresented();
  // Initialises SDL video if needed. flags: SDL_WindowFlags for the window.
  static std::unique_ptr<SdlVideo> Create(const char* title, int w, int h, Uint32 flags, bool vsync, std::string* error);

 private:
  void (*glFlush_)() = nullptr;
  void (*glFinish_)() = nullptr;
  bool inFlight_ = false;
};

// Headless and test runs: SDL's offscreen video driver unless the caller chose one.
void PreferOffscreenVideo();

// Renders a draw list into a w x h texture and reads it back. A size beyond what the
// renderer takes (or beyond kMaxSide, a quarter of a gigabyte) is drawn scaled down to
// fit, the same shape; note() then says so in one line.
class OffscreenTarget {
 public:
  static constexpr int kMaxSide = 8192;
  OffscreenTarget(SDL_Renderer* r, int w, int h);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  bool ok() const { return tex_ != nullptr; }
  // Draws into the target; the pixels stay in it until read.
  void render(RenderBackend& b, const DrawList& list);
  Bitmap read();
  SDL_Texture* texture() const { return tex_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // Empty unless the size asked was scaled down.
  const std::string& note() const { return note_; }

 private:
  SDL_Renderer* r_;
  SDL_Texture* tex_ = nullptr;
  int w_, h_;
  std::string note_;
};

// Reads the renderer's current target (the window before it is presented).
Bitmap ReadRenderer(SDL_Renderer* r, const SDL_Rect* area);
bool SavePng(const Bitmap& b, const std::string& file, std::string* error);

}  // namespace nh
