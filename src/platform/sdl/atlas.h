#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace nh {

// Pictures packed onto a few large textures, so that sprites of every kind and size
// draw in one batch. Shelf packing; when every page is full the whole atlas starts
// over (the generation changes and holders of old slots make theirs again).
class Atlas {
 public:
  Atlas(SDL_Renderer* r, int pageSize, int maxPages);
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  struct Slot {
    SDL_Texture* tex = nullptr;
    SDL_Rect rect{};  // the picture's pixels on the page
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  // Copies RGBA32 rows in; false when the picture can never fit (too big for a page).
  bool add(const void* rgba, int pitch, int w, int h, Slot* out);
  // Whether a picture this big can go on a page at all.
  bool fits(int w, int h) const { return w + 2 * kGap <= size_ && h + 2 * kGap <= size_; }
  void clear();
  uint32_t generation() const { return generation_; }
  int pages() const { return int(pages_.size()); }

 private:
  static constexpr int kGap = 1;  // clear pixels round each picture: filtering never reaches a neighbour
  struct Page {
    SDL_Texture* tex = nullptr;
    int shelfX = 0, shelfY = 0, shelfH = 0;
  };
  bool place(Page& p, int w, int h, SDL_Rect* at);
  bool newPage();

  SDL_Renderer* r_;
  int size_, maxPages_;
  std::vector<Page> pages_;
  std::vector<uint8_t> framed_;  // upload scratch
  uint32_t generation_ = 1;
};

}  // namespace nh
