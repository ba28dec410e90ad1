#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cstdio>

namespace nh {

TextCache::TextCache(SDL_Renderer* r, std::string fontPath) : r_(r), path_(std::move(fontPath)) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    std::fprintf(stderr, "error: text: %s\n", TTF_GetError());
    return;
  }
  fontOk_ = font(24) != nullptr;
}

TextCache::~TextCache() {
  clear();
  for (auto& [px, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

TTF_Font* TextCache::font(int px) {
  auto it = fonts_.find(px);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), px);
  if (!f && !warned_) {
    std::fprintf(stderr, "error: font %s: %s; text is not drawn\n", path_.c_str(), TTF_GetError());
    warned_ = true;
  }
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[px] = f;
  return f;
}

const TextCache::Entry* TextCache::get(const std::string& text, int px, int wrap, int align) {
  px = std::clamp(px, 4, 512);
  key_.assign(text);
  key_ += '\x1f';
  key_ += std::to_string(px);
  key_ += ',';
  key_ += std::to_string(wrap);
  key_ += ',';
  key_ += char('0' + align);
  auto it = entries_.find(key_);
  if (it != entries_.end()) {
    it->second.used = frame_;
    return it->second.tex ? &it->second : nullptr;
  }
  Entry e;
  e.used = frame_;
  if (TTF_Font* f = font(px)) {
    TTF_SetFontWrappedAlign(f, align == 0 ? TTF_WRAPPED_ALIGN_LEFT : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(std::max(0, wrap)));
    if (s) {
      e.tex = SDL_CreateTextureFromSurface(r_, s);
      e.w = s->w;
      e.h = s->h;
      SDL_FreeSurface(s);
      if (e.tex) {
        SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
      }
    }
  }
  auto& slot = entries_[key_] = e;
  return slot.tex ? &slot : nullptr;
}

void TextCache::endFrame(uint64_t keep) {
  ++frame_;
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.used > keep) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::clear() {
  for (auto& [k, e] : entries_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  entries_.clear();
}

}  // namespace nh
