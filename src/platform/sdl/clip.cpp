#include "platform/sdl/clip.h"

#include <algorithm>

namespace nh {

int ClipPolygon(const ClipVertex* in, int n, const float lo[2], const float hi[2], ClipVertex* out) {
  if (n > kMaxClipIn) return 0;
  ClipVertex a[kMaxClipIn + 4], b[kMaxClipIn + 4];
  std::copy(in, in + n, a);
  // Each side of the rectangle in turn keeps the part of the polygon within it; a
  // convex polygon gains at most one corner per side.
  for (int side = 0; side < 4 && n > 0; ++side) {
    const int axis = side & 1;
    const bool low = side < 2;
    const float bound = low ? lo[axis] : hi[axis];
    auto coord = [axis](const ClipVertex& p) { return axis ? p.y : p.x; };
    auto inside = [&](const ClipVertex& p) { return low ? coord(p) >= bound : coord(p) <= bound; };
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ClipVertex& p = a[i];
      const ClipVertex& q = a[(i + 1) % n];
      const bool pin = inside(p), qin = inside(q);
      if (pin) b[m++] = p;
      if (pin != qin) {
        const float t = (bound - coord(p)) / (coord(q) - coord(p));
        if (t <= 0 || t >= 1) continue;  // a corner on the side is kept once, as itself
        ClipVertex& r = b[m++];
        r = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t};
        (axis ? r.y : r.x) = bound;  // exactly on the side, whatever the rounding
      }
    }
    n = m;
    std::copy(b, b + n, a);
  }
  std::copy(a, a + n, out);
  return n;
}

int ClipQuad(const float* xy, const float* uv, const float lo[2], const float hi[2], ClipVertex out[8]) {
  ClipVertex q[4];
  for (int i = 0; i < 4; ++i) q[i] = {xy[2 * i], xy[2 * i + 1], uv[2 * i], uv[2 * i + 1]};
  return ClipPolygon(q, 4, lo, hi, out);
}

}  // namespace nh
