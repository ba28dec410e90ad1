/*
 * Keeps rendered labels between frames, keyed by text, size, wrap width and alignment. get() looks
 * a label up and has make() render it on a miss, or again when the atlas generation has moved on.
 * make() tries the shared atlas first and falls back to a texture of the label's own. endFrame()
 * advances the frame count that get() stamps on labels, and frees the stale ones.
 */
#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cstdio>

namespace nh {

TextCache::TextCache(SDL_Renderer* r, std::string fontPath) : r_(r), atlas_(r, 1024, 2), path_(std::move(fontPath)) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    std::fprintf(stderr, "error: text: %s\n", TTF_GetError());
    return;
  }
  font(24);  // opened now, so a missing font is reported at start
}

TextCache::~TextCache() {
  // The renderer must still exist here, as labels with a texture of their own destroy it now.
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
  // A null is kept too, so a size that failed to open is not tried again.
  fonts_[px] = f;
  return f;
}

const TextCache::Entry* TextCache::get(const std::string& text, int px, int wrap, int align) {
  // Clamped before the key is built, so sizes 2 and 4 share one label. "Hi" at 24 pixels, wrap 0,
  // align 1 gets the key "Hi", \x1f, "24,0,1".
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
    Entry& e = it->second;
    e.used = frame_;
    // Labels on the atlas are made again after it started over.
    if (e.tex && !e.own && e.generation != atlas_.generation()) make(e, text, px, wrap, align);
    return e.tex ? &e : nullptr;
  }
  Entry e;
  e.used = frame_;
  make(e, text, px, wrap, align);
  // Stored even when make() failed, so a label that cannot be drawn is not rendered or reported
  // again while it stays in use.
  auto& slot = entries_[key_] = e;
  return slot.tex ? &slot : nullptr;
}

bool TextCache::make(Entry& e, const std::string& text, int px, int wrap, int align) {
  // The old pointer needs no freeing: get() remakes atlas labels only, and their pages belong to
  // the atlas.
  e.tex = nullptr;
  TTF_Font* f = font(px);
  if (!f) return false;
  TTF_SetFontWrappedAlign(f, align == 0 ? TTF_WRAPPED_ALIGN_LEFT : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER);
  // One line measures before it is drawn: an unwrapped line of a big font can be a
  // picture of hundreds of megabytes.
  int lw = 0, lh = 0;
  if (text.find('\n') == std::string::npos && TTF_SizeUTF8(f, text.c_str(), &lw, &lh) == 0 && (wrap <= 0 || lw <= wrap) &&
      !fits(text, px, lw, lh))
    return false;
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(std::max(0, wrap)));
  if (!s) return false;
  // Wrapped text and text of several lines can pass the check above unmeasured; their size is
  // known only now.
  if (!fits(text, px, s->w, s->h)) {
    SDL_FreeSurface(s);
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return false;
  e.w = rgba->w;
  e.h = rgba->h;
  Atlas::Slot slot;
  if (beforeUpload) beforeUpload();
  if (atlas_.add(rgba->pixels, rgba->pitch, rgba->w, rgba->h, &slot)) {
    e.tex = slot.tex;
    e.u0 = slot.u0, e.v0 = slot.v0, e.u1 = slot.u1, e.v1 = slot.v1;
    // Read after add(), which may itself have started the atlas over.
    e.generation = atlas_.generation();
    e.own = false;
  } else {
    e.tex = SDL_CreateTextureFromSurface(r_, rgba);
    e.u0 = e.v0 = 0, e.u1 = e.v1 = 1;
    e.own = e.tex != nullptr;
    if (e.tex) {
      SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
    }
  }
  SDL_FreeSurface(rgba);
  return e.tex != nullptr;
}

bool TextCache::fits(const std::string& text, int px, int w, int h) {
  if (w <= maxSide && h <= maxSide) return true;
  if (tooLarge) {
    std::string shown = text.size() > 24 ? text.substr(0, 24) + "..." : text;
    for (char& c : shown)
      if (c == '\n' || c == '\t') c = ' ';
    tooLarge("text \"" + shown + "\" (" + std::to_string(text.size()) + " bytes) at " + std::to_string(px) + " px: " + std::to_string(w) +
             " x " + std::to_string(h) + " pixels, more than this display takes (" + std::to_string(maxSide) + "); not drawn");
  }
  return false;
}

void TextCache::drop(Entry& e) {
  if (e.own && e.tex) SDL_DestroyTexture(e.tex);
  e.tex = nullptr;
}

void TextCache::endFrame(uint64_t keep) {
  ++frame_;
  // Sweeps every 30th frame, so a label can outlive `keep`: with 120, one last used in frame 10
  // survives frame 120 (110 frames old) and goes in frame 150 (140).
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.used > keep) {
      drop(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::clear() {
  for (auto& [k, e] : entries_) drop(e);
  entries_.clear();
  atlas_.clear();
}

}  // namespace nh
