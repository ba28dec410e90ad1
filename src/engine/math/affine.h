#pragma once
#include "engine/math/vec.h"

namespace nh {

// A 2D affine map (rotation, scale, translation) with a separate z offset:
// entities are flat, z only orders them.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1;  // column-major 2x2: x' = a*x + c*y, y' = b*x + d*y
  float tx = 0, ty = 0, tz = 0;

  static Affine TRS(Vec3 pos, float rotDeg, Vec3 scale) {
    float cs, sn;
    SinCos(rotDeg * kDeg2Rad, sn, cs);
    Affine m;
    m.a = cs * scale.x; m.b = sn * scale.x;
    m.c = -sn * scale.y; m.d = cs * scale.y;
    m.tx = pos.x; m.ty = pos.y; m.tz = pos.z;
    return m;
  }
  Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine operator*(const Affine& o) const {
    Affine m;
    m.a = a * o.a + c * o.b; m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d; m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx; m.ty = b * o.tx + d * o.ty + ty; m.tz = o.tz + tz;
    return m;
  }
  Affine inverse() const {
    float det = a * d - b * c;
    Affine m;
    if (std::fabs(det) < 1e-12f) { m.a = m.b = m.c = m.d = 0; return m; }
    float id = 1.f / det;
    m.a = d * id; m.b = -b * id; m.c = -c * id; m.d = a * id;
    m.tx = -(m.a * tx + m.c * ty); m.ty = -(m.b * tx + m.d * ty); m.tz = -tz;
    return m;
  }
};

}  // namespace nh
