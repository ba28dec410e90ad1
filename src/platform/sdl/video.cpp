#include "platform/sdl/video.h"

#include <SDL_image.h>

#include <algorithm>

#include <cstdlib>
#include <string>

#include "engine/files/file_write.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/render_backend.h"

namespace nh {

SdlVideo::~SdlVideo() {
  // The renderer goes first because it draws into the window.
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
}

void PreferOffscreenVideo() {
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

namespace {
// SDL's software renderer draws into the window's framebuffer, which SDL emulates
// with an OpenGL texture wherever OpenGL is there. With OpenGL itself in software that
// is a second pass over every frame (Stage1 here: 17 ms of CPU a frame, 10 without).
// Video drivers with a framebuffer of their own use it when software is asked for;
// SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
void PreferOwnFramebuffer() {
  // Runs between making the window, when a video driver is current, and making the renderer, which
  // is when the hint has to be in place. Without an explicit request for the software renderer it
  // changes nothing.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const char* video = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcasecmp(driver, "software") != 0 || !video) return;
  for (const char* own : {"x11", "offscreen", "dummy", "windows"})
    if (SDL_strcmp(video, own) == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}
}  // namespace

std::unique_ptr<SdlVideo> SdlVideo::Create(const char* title, int w, int h, Uint32 flags, bool vsync, std::string* error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("video: ") + SDL_GetError();
    return nullptr;
  }
  auto v = std::make_unique<SdlVideo>();
  v->window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!v->window) {
    if (error) *error = std::string("window: ") + SDL_GetError();
    return nullptr;
  }
  PreferOwnFramebuffer();
  Uint32 rf = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  v->renderer = SDL_CreateRenderer(v->window, -1, rf);
  if (!v->renderer) v->renderer = SDL_CreateRenderer(v->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!v->renderer) {
    if (error) *error = std::string("renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(v->renderer, &info) == 0) {
    v->rendererName = info.name;
    v->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  const bool gl = v->rendererName.rfind("opengl", 0) == 0;
  // Where the driver cannot wait for the display (the software renderer; OpenGL that
  // took no swap interval, as in software GL on a virtual X server) SDL still reports
  // vsync and imitates it by sleeping whole milliseconds: 16 ms for 60 Hz, so about
  // 63 frames a second. The frame pacer keeps the display's rate better: SDL's
  // imitation is switched off and presenting is taken as not waiting.
  if (v->vsync && (v->rendererName == "software" || (gl && SDL_GL_GetSwapInterval() == 0))) {
    SDL_RenderSetVSync(v->renderer, 0);
    v->vsync = false;
  }
  if (gl) {
    // The renderer's context is current: the driver names itself.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      if (const unsigned char* s = get(kGlRenderer)) v->glRenderer = reinterpret_cast<const char*>(s);
    v->glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    v->glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  }
  return v;
}

void SdlVideo::presented() {
  if (!glFlush_ || !glFinish_) return;
  glFlush_();
  inFlight_ = true;
}

void SdlVideo::awaitPresented() {
  if (!inFlight_) return;
  // Blocks until the driver has finished the frame. Clearing the flag afterwards makes a second
  // call before the next presented() return at once.
  glFinish_();
  inFlight_ = false;
}

OffscreenTarget::OffscreenTarget(SDL_Renderer* r, int w, int h) : r_(r), w_(w), h_(h) {
  int side = kMaxSide;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
    side = std::min({side, info.max_texture_width, info.max_texture_height});
  if (w > side || h > side) {
    const double k = double(side) / double(std::max(w, h));
    w_ = std::clamp(int(w * k), 1, side);
    h_ = std::clamp(int(h * k), 1, side);
    note_ = std::to_string(w) + "x" + std::to_string(h) + " is more than this renderer draws (" + std::to_string(side) +
            " a side); drawn at " + std::to_string(w_) + "x" + std::to_string(h_);
  }
  tex_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w_, h_);
}

OffscreenTarget::~OffscreenTarget() {
  if (tex_) SDL_DestroyTexture(tex_);
}

void OffscreenTarget::render(RenderBackend& b, const DrawList& list) {
  // The texture stays the render target afterwards; read() is what puts the window back.
  SDL_SetRenderTarget(r_, tex_);
  b.draw(list, FitLetterbox(float(w_), float(h_)));
}

Bitmap OffscreenTarget::read() {
  SDL_SetRenderTarget(r_, tex_);
  Bitmap out = ReadRenderer(r_, nullptr);
  SDL_SetRenderTarget(r_, nullptr);
  return out;
}

Bitmap ReadRenderer(SDL_Renderer* r, const SDL_Rect* area) {
  int w = 0, h = 0;
  if (area) {
    w = area->w;
    h = area->h;
  } else if (SDL_Texture* t = SDL_GetRenderTarget(r)) {
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  } else {
    SDL_GetRendererOutputSize(r, &w, &h);
  }
  Bitmap b(w, h);
  if (w <= 0 || h <= 0) return b;
  // Four bytes a pixel with no padding: a 320 pixel wide read has rows of 1280 bytes. A failed
  // read gives an empty bitmap, which SavePng() refuses.
  if (SDL_RenderReadPixels(r, area, SDL_PIXELFORMAT_RGBA32, b.pixels.data(), w * 4) != 0) return Bitmap();
  return b;
}

namespace {
// An SDL stream that appends what is written to a string (SDL has no growing one).
SDL_RWops* MemoryWriter(std::string& into) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &into;
  rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    // Only asking where the end is: the writer appends.
    const Sint64 end = Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return end;
    return SDL_SetError("a PNG in memory is written front to back");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}
}  // namespace

bool SavePng(const Bitmap& b, const std::string& file, std::string* error) {
  if (b.empty()) {
    if (error) *error = "nothing to save";
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(b.pixels.data()), b.width, b.height, 32, b.width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // Screenshots are opaque whatever the alpha the renderer left behind.
  SDL_Surface* opaque = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(s);
  if (!opaque) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // Encoded in memory, then written whole: a full disk is a failure, never a cut picture.
  std::string png;
  int rc = IMG_SavePNG_RW(opaque, MemoryWriter(png), 1);
  SDL_FreeSurface(opaque);
  if (rc != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  std::string why;
  if (!WriteFileWhole(file, png, why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

}  // namespace nh
