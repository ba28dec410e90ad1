// Quads cut to the view: what is left stays inside, keeps its texture where it was
// and covers exactly the overlap.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/clip.h"

namespace nh {
namespace {

struct Quad {
  float xy[8];
};

// A square of side 2h about (cx, cy) turned by `deg`, corners clockwise on screen.
Quad Square(float cx, float cy, float h, float deg) {
  const float r = deg * 3.14159265f / 180.f, cs = std::cos(r), sn = std::sin(r);
  const float lx[4] = {-h, h, h, -h}, ly[4] = {-h, -h, h, h};
  Quad q;
  for (int i = 0; i < 4; ++i) {
    q.xy[2 * i] = cx + cs * lx[i] - sn * ly[i];
    q.xy[2 * i + 1] = cy + sn * lx[i] + cs * ly[i];
  }
  return q;
}

float Area(const ClipVertex* p, int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
  return std::fabs(a) * 0.5f;
}

struct ClipCase {
  const char* name;
  float cx, cy, h, deg;
  int corners;  // what is left; 0: nothing
  float area;   // of the overlap with the 100 x 50 rectangle
};

class ClipQuads : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipQuads, KeepsTheOverlapWithItsTexture) {
  const ClipCase& c = GetParam();
  const float lo[2] = {0, 0}, hi[2] = {100, 50};
  const Quad q = Square(c.cx, c.cy, c.h, c.deg);
  const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  ClipVertex out[8];
  const int n = ClipQuad(q.xy, uv, lo, hi, out);
  if (c.corners == 0) {
    EXPECT_LT(n, 3);
    return;
  }
  ASSERT_EQ(n, c.corners);
  EXPECT_NEAR(Area(out, n), c.area, 0.01f * c.area);
  // Texture coordinates are an affine map of position: the map the quad's first
  // three corners define must give every corner that is left.
  const float x0 = q.xy[0], y0 = q.xy[1];
  const float ex[2] = {q.xy[2] - x0, q.xy[3] - y0}, ey[2] = {q.xy[6] - x0, q.xy[7] - y0};
  const float det = ex[0] * ey[1] - ex[1] * ey[0];
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(out[i].x, lo[0]);
    EXPECT_LE(out[i].x, hi[0]);
    EXPECT_GE(out[i].y, lo[1]);
    EXPECT_LE(out[i].y, hi[1]);
    const float dx = out[i].x - x0, dy = out[i].y - y0;
    const float u = (dx * ey[1] - dy * ey[0]) / det, v = (ex[0] * dy - ex[1] * dx) / det;
    EXPECT_NEAR(out[i].u, u, 1e-4f) << i;
    EXPECT_NEAR(out[i].v, v, 1e-4f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipQuads,
    ::testing::Values(ClipCase{"Inside", 50, 25, 10, 0, 4, 400},
                      ClipCase{"HalfOverTheRight", 100, 25, 10, 0, 4, 200},
                      ClipCase{"OverACorner", 100, 50, 10, 0, 4, 100},
                      ClipCase{"CornersOnTheSide", 50, 0, 10, 45, 3, 200},
                      ClipCase{"TurnedOverACorner", 0, 0, 10, 30, 4, 100},  // a quarter, whatever the turn
                      ClipCase{"BiggerThanTheRectangle", 50, 25, 200, 10, 4, 5000},
                      ClipCase{"WhollyOutside", 150, 25, 10, 20, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nh
