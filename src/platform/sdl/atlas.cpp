#include "platform/sdl/atlas.h"

#include <vector>

namespace nh {

Atlas::Atlas(SDL_Renderer* r, int pageSize, int maxPages) : r_(r), size_(pageSize), maxPages_(maxPages) {}

Atlas::~Atlas() {
  for (auto& p : pages_)
    if (p.tex) SDL_DestroyTexture(p.tex);
}

bool Atlas::newPage() {
  if (int(pages_.size()) >= maxPages_) return false;
  SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size_, size_);
  if (!t) return false;
  std::vector<uint8_t> clear(size_t(size_) * size_t(size_) * 4, 0);
  SDL_UpdateTexture(t, nullptr, clear.data(), size_ * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  pages_.push_back({t, 0, 0, 0});
  return true;
}

bool Atlas::place(Page& p, int w, int h, SDL_Rect* at) {
  int cw = w + 2 * kGap, ch = h + 2 * kGap;
  if (p.shelfX + cw > size_) {  // next shelf
    p.shelfY += p.shelfH;
    p.shelfX = 0;
    p.shelfH = 0;
  }
  if (p.shelfY + ch > size_) return false;
  *at = {p.shelfX + kGap, p.shelfY + kGap, w, h};
  p.shelfX += cw;
  if (ch > p.shelfH) p.shelfH = ch;
  return true;
}

bool Atlas::add(const void* rgba, int pitch, int w, int h, Slot* out) {
  if (!fits(w, h) || w <= 0 || h <= 0) return false;
  SDL_Rect at;
  Page* page = nullptr;
  for (auto& p : pages_)
    if (place(p, w, h, &at)) {
      page = &p;
      break;
    }
  if (!page) {
    if (!newPage()) {
      clear();
      if (pages_.empty() && !newPage()) return false;
    }
    page = &pages_.back();
    if (!place(*page, w, h, &at)) return false;
  }
  SDL_UpdateTexture(page->tex, &at, rgba, pitch);
  out->tex = page->tex;
  out->rect = at;
  out->u0 = float(at.x) / size_;
  out->v0 = float(at.y) / size_;
  out->u1 = float(at.x + w) / size_;
  out->v1 = float(at.y + h) / size_;
  return true;
}

void Atlas::clear() {
  // The pages stay allocated, wiped so the gaps between new pictures are clear.
  for (auto& p : pages_) {
    std::vector<uint8_t> zero(size_t(size_) * size_t(size_) * 4, 0);
    SDL_UpdateTexture(p.tex, nullptr, zero.data(), size_ * 4);
    p.shelfX = p.shelfY = p.shelfH = 0;
  }
  ++generation_;
}

}  // namespace nh
