#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/vec.h"

namespace nh {

// An RGBA8 picture with straight (not premultiplied) alpha, rows top to bottom: what
// the generators produce and a back end uploads as a texture.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4: r, g, b, a

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
  uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
};

// A float RGBA canvas with premultiplied alpha, for compositing before conversion.
struct FloatImage {
  int width = 0, height = 0;
  std::vector<float> px;  // width * height * 4, premultiplied

  FloatImage() = default;
  FloatImage(int w, int h) : width(w), height(h), px(size_t(w) * size_t(h) * 4, 0.f) {}
  float* at(int x, int y) { return &px[(size_t(y) * width + x) * 4]; }
  const float* at(int x, int y) const { return &px[(size_t(y) * width + x) * 4]; }
  // Source-over of a straight colour with coverage (0..1).
  void blendOver(int x, int y, Color c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    float* d = at(x, y);
    float k = 1 - a;
    d[0] = c.r * a + d[0] * k;
    d[1] = c.g * a + d[1] * k;
    d[2] = c.b * a + d[2] * k;
    d[3] = a + d[3] * k;
  }
  // Adds light: colour times amount, alpha grows towards 1.
  void addLight(int x, int y, Color c, float amount) {
    if (amount <= 0) return;
    float* d = at(x, y);
    float a = Clamp01(c.a * amount);
    d[0] += c.r * a;
    d[1] += c.g * a;
    d[2] += c.b * a;
    d[3] = d[3] + a * (1 - d[3]);
  }
};

// Straight RGBA8 from premultiplied floats; fully transparent pixels borrow their
// neighbours' colour so linear filtering leaves no dark fringe.
Bitmap ToBitmap(const FloatImage& img);

}  // namespace nh
