#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/sdl/atlas.h"

namespace nh {

// Rendered text labels, white on clear (the draw colour tints them), kept while used.
class TextCache {
 public:
  TextCache(SDL_Renderer* r, std::string fontPath);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  const std::string& fontPath() const { return path_; }
  struct Entry {
    SDL_Texture* tex = nullptr;  // an atlas page, or a texture of its own when too big
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int w = 0, h = 0;
    uint64_t used = 0;
    uint32_t generation = 0;
    bool own = false;  // tex is this label's own
  };
  // align: 0 left, 1 centre, 2 right (for lines of wrapped text); wrap 0: newlines only.
  const Entry* get(const std::string& text, int pixelSize, int wrapWidth, int align);
  // Frees labels not asked for in the last `frames` frames; call once a frame.
  void endFrame(uint64_t keepFrames = 120);
  void clear();
  size_t size() const { return entries_.size(); }
  // Called before a label is written into the atlas (a back end flushes its batch, as
  // a full atlas starts over and would change pixels it has already queued).
  std::function<void()> beforeUpload;
  // Labels larger than this (pixels a side) are not drawn: the renderer would refuse
  // or choke on such a texture. tooLarge hears of each, with a line to report.
  int maxSide = 4096;
  std::function<void(const std::string&)> tooLarge;

 private:
  TTF_Font* font(int px);
  bool make(Entry& e, const std::string& text, int px, int wrap, int align);
  void drop(Entry& e);
  bool fits(const std::string& text, int px, int w, int h);
  SDL_Renderer* r_;
  Atlas atlas_;
  std::string path_;
  bool warned_ = false;
  uint64_t frame_ = 1;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;
};

}  // namespace nh
