// Packing pictures onto atlas pages: no overlaps, a clear frame round each, and a
// fresh start (new generation) when every page is full.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/sdl/atlas.h"

namespace nh {
namespace {

struct SoftRenderer {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ~SoftRenderer() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
};

bool Overlap(const SDL_Rect& a, const SDL_Rect& b, int gap) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

TEST(Atlas, PicturesNeverTouch) {
  SoftRenderer soft;
  ASSERT_NE(soft.r, nullptr) << SDL_GetError();
  Atlas atlas(soft.r, 256, 2);
  std::vector<uint8_t> px(64 * 64 * 4, 255);
  std::vector<Atlas::Slot> slots;
  const int sizes[][2] = {{30, 20}, {64, 10}, {5, 5}, {40, 40}, {100, 7}, {17, 63}, {64, 64}, {12, 30}, {90, 50}};
  for (auto& s : sizes) {
    Atlas::Slot slot;
    ASSERT_TRUE(atlas.add(px.data(), 64 * 4, std::min(s[0], 64), std::min(s[1], 64), &slot));
    slots.push_back(slot);
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    const SDL_Rect& a = slots[i].rect;
    EXPECT_GE(a.x, 1);
    EXPECT_GE(a.y, 1);
    EXPECT_LE(a.x + a.w, 255);
    EXPECT_LE(a.y + a.h, 255);
    EXPECT_NEAR(slots[i].u1 - slots[i].u0, a.w / 256.f, 1e-6f);
    for (size_t j = i + 1; j < slots.size(); ++j)
      if (slots[i].tex == slots[j].tex) { EXPECT_FALSE(Overlap(a, slots[j].rect, 2)) << i << " and " << j; }  // two clear pixels between
  }
}

TEST(Atlas, TooBigForAPageIsRefused) {
  SoftRenderer soft;
  Atlas atlas(soft.r, 64, 1);
  std::vector<uint8_t> px(64 * 64 * 4, 255);
  Atlas::Slot slot;
  EXPECT_FALSE(atlas.fits(63, 10));  // no room for the frame
  EXPECT_FALSE(atlas.add(px.data(), 64 * 4, 63, 10, &slot));
  EXPECT_TRUE(atlas.add(px.data(), 64 * 4, 62, 10, &slot));
}

TEST(Atlas, StartsOverWhenEveryPageIsFull) {
  SoftRenderer soft;
  Atlas atlas(soft.r, 64, 2);
  std::vector<uint8_t> px(30 * 30 * 4, 255);
  Atlas::Slot slot;
  uint32_t gen = atlas.generation();
  int added = 0;
  while (atlas.generation() == gen) {
    ASSERT_TRUE(atlas.add(px.data(), 30 * 4, 30, 30, &slot));
    ++added;
  }
  EXPECT_EQ(added, 9);  // four to a page on two pages, then the ninth starts over
  EXPECT_EQ(atlas.pages(), 2);
  EXPECT_EQ(slot.rect.x, 1);  // back at the top-left corner
  EXPECT_EQ(slot.rect.y, 1);
}

}  // namespace
}  // namespace nh
