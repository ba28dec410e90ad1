/*
 * Converts a premultiplied float canvas to straight 8-bit colour in two passes over the rows. The
 * second pass relies on the alpha bytes written by the first to find the pixels that need a
 * borrowed colour.
 */
#include "engine/render/bitmap.h"

#include <algorithm>

#include "engine/render/parallel.h"

namespace nh {

Bitmap ToBitmap(const FloatImage& img) {
  Bitmap out(img.width, img.height);
  auto to8 = [](float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  ParallelRows(img.height, [&](int yb, int ye) {
  for (int y = yb; y < ye; ++y)
    for (int x = 0; x < img.width; ++x) {
      const float* s = img.at(x, y);
      uint8_t* d = out.at(x, y);
      // Added light can push colour above alpha; to8 clamps the quotient to 1.
      float a = std::min(s[3], 1.f);
      if (a > 1e-4f) {
        d[0] = to8(s[0] / a);
        d[1] = to8(s[1] / a);
        d[2] = to8(s[2] / a);
      }
      d[3] = to8(a);
    }
  });
  // One dilation step of colour into transparent pixels.
  ParallelRows(img.height, [&](int yb, int ye) {
  for (int y = yb; y < ye; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* d = out.at(x, y);
      // Tests the rounded byte: alpha 0.001 becomes 0 and counts as transparent here.
      if (d[3] != 0) continue;
      int r = 0, g = 0, b = 0, n = 0;
      const int nb[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (auto& o : nb) {
        int nx = x + o[0], ny = y + o[1];
        if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
        // Read from img, not out, so filled pixels never feed their neighbours and row order does
        // not matter.
        const float* s = img.at(nx, ny);
        if (s[3] <= 1e-4f) continue;
        r += to8(s[0] / s[3]);
        g += to8(s[1] / s[3]);
        b += to8(s[2] / s[3]);
        ++n;
      }
      if (n) { d[0] = uint8_t(r / n); d[1] = uint8_t(g / n); d[2] = uint8_t(b / n); }
    }
  });
  return out;
}

}  // namespace nh
