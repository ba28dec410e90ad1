/*
 * Blurs an image in place by repeating a row pass and a column pass three times. Each pass keeps a
 * running sum over a copied line, so its cost per pixel does not grow with the radius, and all
 * passes share one line buffer.
 */
#include "engine/render/blur.h"

#include <vector>

namespace nh {

namespace {
// One box pass along rows (stride 4 floats) or columns.
void BoxPass(FloatImage& img, int r, bool horizontal, std::vector<float>& line) {
  const int w = img.width, h = img.height;
  const int n = horizontal ? w : h, lines = horizontal ? h : w;
  // Dividing by the full window even at the borders is what makes outside pixels count as clear:
  // with r = 1, the first pixel sums two values but divides by 3.
  const float inv = 1.f / float(2 * r + 1);
  line.resize(size_t(n) * 4);
  for (int l = 0; l < lines; ++l) {
    auto px = [&](int i) -> float* { return horizontal ? img.at(i, l) : img.at(l, i); };
    // The loop below overwrites the image as it goes, so the sums must read this untouched copy.
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 4; ++k) line[size_t(i) * 4 + k] = px(i)[k];
    float sum[4] = {0, 0, 0, 0};
    for (int i = 0; i <= r && i < n; ++i)
      for (int k = 0; k < 4; ++k) sum[k] += line[size_t(i) * 4 + k];
    for (int i = 0; i < n; ++i) {
      float* d = px(i);
      for (int k = 0; k < 4; ++k) d[k] = sum[k] * inv;
      int add = i + r + 1, sub = i - r;
      if (add < n)
        for (int k = 0; k < 4; ++k) sum[k] += line[size_t(add) * 4 + k];
      if (sub >= 0)
        for (int k = 0; k < 4; ++k) sum[k] -= line[size_t(sub) * 4 + k];
    }
  }
}
}  // namespace

void BlurImage(FloatImage& img, int radius) {
  if (radius <= 0 || img.width == 0 || img.height == 0) return;
  std::vector<float> line;
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(img, radius, true, line);
    BoxPass(img, radius, false, line);
  }
}

}  // namespace nh
