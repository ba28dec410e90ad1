#pragma once

namespace nh {

struct ClipVertex {
  float x, y, u, v;
};

// Cuts a convex quad (four corners, xy and uv interleaved as x0 y0 x1 y1 ...) to the
// rectangle [lo, hi], texture coordinates following the positions. Writes the
// convex polygon that is left (at most eight corners, in the quad's winding) and
// returns how many corners it has; under three means nothing is left.
int ClipQuad(const float* xy, const float* uv, const float lo[2], const float hi[2], ClipVertex out[8]);

// The same for a convex polygon of up to kMaxClipIn corners; out holds n + 4.
constexpr int kMaxClipIn = 12;
int ClipPolygon(const ClipVertex* in, int n, const float lo[2], const float hi[2], ClipVertex* out);

}  // namespace nh
