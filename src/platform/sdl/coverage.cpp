/*
 * Builds a grid of which cells of a picture hold something, then cuts a texture rectangle into the
 * runs worth drawing. The grid is filled once in the constructor; an empty bitmap leaves it empty,
 * and the queries then treat the picture as fully covered.
 */
#include "platform/sdl/coverage.h"

#include <algorithm>
#include <cmath>

namespace nh {

Coverage::Coverage(const Bitmap& b, int cellPx) {
  if (b.empty() || cellPx <= 0) return;
  cell_ = cellPx, w_ = b.width, h_ = b.height;
  // Rounds up, so a picture 100 wide with cells of 32 gets 4 columns, the last 4 pixels wide.
  cols_ = (b.width + cellPx - 1) / cellPx;
  rows_ = (b.height + cellPx - 1) / cellPx;
  cells_.assign(size_t(cols_) * rows_, 0);
  opaque_ = true;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const uint8_t a = b.at(x, y)[3];
      if (a != 255) opaque_ = false;
      if (a == 0) continue;
      // Every cell this pixel reaches under filtering.
      const int c0 = std::max(0, x - kReach) / cellPx, c1 = std::min(b.width - 1, x + kReach) / cellPx;
      // With cells of 32, a pixel at row 31 reaches rows 29 to 33 and so marks cell rows 0 and 1.
      const int r0 = std::max(0, y - kReach) / cellPx, r1 = std::min(b.height - 1, y + kReach) / cellPx;
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) cells_[size_t(r) * cols_ + c] = 1;
    }
}

float Coverage::fraction() const {
  if (cells_.empty()) return 1;
  return float(std::count(cells_.begin(), cells_.end(), uint8_t(1))) / float(cells_.size());
}

void Coverage::forEachRun(float x0, float x1, float y0, float y1, const std::function<void(float, float, float, float)>& fn) const {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  if (cells_.empty()) {
    fn(x0, x1, y0, y1);
    return;
  }
  x0 = std::clamp(x0, 0.f, 1.f), x1 = std::clamp(x1, 0.f, 1.f);
  y0 = std::clamp(y0, 0.f, 1.f), y1 = std::clamp(y1, 0.f, 1.f);
  if (x1 <= x0 || y1 <= y0) return;
  // The cells the rectangle touches.
  const int c0 = std::clamp(int(std::floor(x0 * w_ / cell_)), 0, cols_ - 1), c1 = std::clamp(int(std::ceil(x1 * w_ / cell_)), c0 + 1, cols_);
  // The end is exclusive and at least one past the start, so a thin rectangle still visits a cell.
  const int r0 = std::clamp(int(std::floor(y0 * h_ / cell_)), 0, rows_ - 1), r1 = std::clamp(int(std::ceil(y1 * h_ / cell_)), r0 + 1, rows_);
  for (int r = r0; r < r1; ++r) {
    const float ya = std::max(y0, edgeY(r)), yb = std::min(y1, edgeY(r + 1));
    if (yb <= ya) continue;
    for (int c = c0; c < c1;) {
      if (!covered(c, r)) {
        ++c;
        continue;
      }
      int e = c;
      while (e < c1 && covered(e, r)) ++e;
      const float xa = std::max(x0, edgeX(c)), xb = std::min(x1, edgeX(e));
      if (xb > xa) fn(xa, xb, ya, yb);
      c = e;
    }
  }
}

}  // namespace nh
