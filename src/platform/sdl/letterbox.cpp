/*
 * Fits the 16:9 view into a window and converts and limits points in the view's canvas units,
 * where y points up.
 */
#include "platform/sdl/letterbox.h"

#include <algorithm>

#include "engine/ui/ui.h"

namespace nh {

Letterbox FitLetterbox(float W, float H) {
  Letterbox lb;
  if (W <= 0 || H <= 0) return {0, 0, 0, 0};
  constexpr float kAspect = 16.f / 9.f;
  if (W / H > kAspect) {  // wider: bars left and right
    lb.h = H;
    lb.w = H * kAspect;
  } else {  // taller (or exact): bars top and bottom
    lb.w = W;
    // A 1920 x 1200 window gives a view 1080 high with bars of 60.
    lb.h = W / kAspect;
  }
  lb.x = (W - lb.w) * 0.5f;
  lb.y = (H - lb.h) * 0.5f;
  return lb;
}

Vec2 WindowToCanvas(const Letterbox& lb, float px, float py) {
  if (lb.h <= 0) return {};
  float k = Canvas::kHeight / lb.h;
  // In that window the view's top-left corner, pixel (0, 60), becomes about (-88.9, 50).
  return {(px - lb.x - lb.w * 0.5f) * k, -(py - lb.y - lb.h * 0.5f) * k};
}

bool InView(Vec2 c, float halfWidth) {
  const float hx = std::max(Canvas::kWidth * 0.5f, halfWidth), hy = Canvas::kHeight * 0.5f;
  constexpr float eps = 1e-3f;
  return c.x >= -hx - eps && c.x <= hx + eps && c.y >= -hy - eps && c.y <= hy + eps;
}

Vec2 ClampToView(Vec2 c, float halfWidth) {
  const float hx = std::max(Canvas::kWidth * 0.5f, halfWidth), hy = Canvas::kHeight * 0.5f;
  return {std::clamp(c.x, -hx, hx), std::clamp(c.y, -hy, hy)};
}

// Without a height there is no ratio to take, so the plain view's half width is used.
float TouchHalfWidth(float W, float H) { return H > 0 ? Canvas::OverlayWidth(W / H) * 0.5f : Canvas::kWidth * 0.5f; }

}  // namespace nh
