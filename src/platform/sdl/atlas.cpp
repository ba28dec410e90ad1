#include "platform/sdl/atlas.h"

#include <cstring>
#include <vector>

namespace nh {

Atlas::Atlas(SDL_Renderer* r, int pageSize, int maxPages) : r_(r), size_(pageSize), maxPages_(maxPages) {}

Atlas::~Atlas() {
  for (auto& p : pages_)
    if (p.tex) SDL_DestroyTexture(p.tex);
}

bool Atlas::newPage() {
  if (int(pages_.size()) >= maxPages_) return false;
  // Never cleared as a whole: every picture goes in with its own clear frame.
  SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size_, size_);
  if (!t) return false;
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
  // The picture with a clear frame of kGap pixels, so filtering at its edges never
  // reaches whatever was on the page before or lies next to it.
  const int fw = w + 2 * kGap, fh = h + 2 * kGap;
  framed_.assign(size_t(fw) * size_t(fh) * 4, 0);
  for (int y = 0; y < h; ++y)
    std::memcpy(&framed_[(size_t(y + kGap) * fw + kGap) * 4], static_cast<const uint8_t*>(rgba) + size_t(y) * pitch, size_t(w) * 4);
  SDL_Rect frame{at.x - kGap, at.y - kGap, fw, fh};
  SDL_UpdateTexture(page->tex, &frame, framed_.data(), fw * 4);
  out->tex = page->tex;
  out->rect = at;
  out->u0 = float(at.x) / size_;
  out->v0 = float(at.y) / size_;
  out->u1 = float(at.x + w) / size_;
  out->v1 = float(at.y + h) / size_;
  return true;
}

void Atlas::clear() {
  // The pages stay allocated; new pictures overwrite the old, each with its frame.
  for (auto& p : pages_) p.shelfX = p.shelfY = p.shelfH = 0;
  ++generation_;
}

}  // namespace nh
