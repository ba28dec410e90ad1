/*
 * Turns a collider's shape fields into an outline, places that outline in the world, and tests two
 * placed outlines for overlap. The fields are checked once in BuildLocalShape, where box and
 * polygon corners pass through the same hull step, so placing can rely on a counter-clockwise
 * outline within Box2D's corner limit. PlaceShape then applies a matrix and computes the bounding
 * box, and ShapesOverlap expects only shapes for which it returned true.
 */
#include "engine/physics/shape.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/physics/collider.h"

namespace nh {

namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex outline, counter-clockwise, without repeated or collinear corners.
std::vector<b2Vec2> Hull(std::vector<b2Vec2> p) {
  std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  float extent = 0;
  for (auto& q : p) extent = std::max({extent, std::fabs(q.x), std::fabs(q.y)});
  // Corners closer than this relative to the shape's size count as one.
  const float tol = std::max(extent, 1e-20f) * 1e-5f;
  const float areaTol = tol * tol;
  // Monotone chain over the sorted points: the first pass builds the lower side, the second the
  // upper. p must not be empty, since p.size() - 1 would wrap.
  std::vector<b2Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= areaTol) --k;
    h[k++] = p[i];
  }
  // t keeps this pass from popping corners of the finished lower side. The walk ends on the
  // starting point again, so the resize below drops that repeat.
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= areaTol) --k;
    h[k++] = p[i];
  }
  h.resize(k > 0 ? k - 1 : 0);
  return h;
}

}  // namespace

std::string BuildLocalShape(const Collider& c, LocalShape& out) {
  // Reset first, so every error return leaves kind None.
  out = LocalShape{};
  const b2Vec2 off(c.offset.x, c.offset.y);
  if (c.shape == "circle") {
    // Written as a negated comparison so that NaN is refused too.
    if (!(c.radius > 0) || !std::isfinite(c.radius)) return fmt::format("circle radius must be above 0, is {}", c.radius);
    out.kind = LocalShape::Circle;
    out.v[0] = off;
    out.radius = c.radius;
    return {};
  }
  std::vector<b2Vec2> pts;
  if (c.shape == "box") {
    // The sign of the size is ignored: [-2, 1] gives half sizes 1 and 0.5.
    float hx = std::fabs(c.size.x) * 0.5f, hy = std::fabs(c.size.y) * 0.5f;
    if (!(hx > 0 && hy > 0) || !std::isfinite(hx + hy))
      return fmt::format("box size must be above 0 both ways, is [{}, {}]", c.size.x, c.size.y);
    pts = {{off.x - hx, off.y - hy}, {off.x + hx, off.y - hy}, {off.x + hx, off.y + hy}, {off.x - hx, off.y + hy}};
  } else if (c.shape == "polygon") {
    if (c.points.size() < 3) return fmt::format("polygon needs at least 3 points, has {}", c.points.size());
    for (const Vec3& q : c.points) {
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return "polygon point is not a finite number";
      pts.push_back({q.x + off.x, q.y + off.y});
    }
  } else {
    return "unknown shape \"" + c.shape + "\" (box, circle or polygon)";
  }
  // The hull's tolerance grows with distance from the origin, offset included. A 0.001 box at
  // offset 1000 has a corner area of 1e-6 against a tolerance near 1e-4, so it collapses and is
  // reported below.
  std::vector<b2Vec2> h = Hull(std::move(pts));
  if (h.size() < 3)
    return c.shape == "box" ? fmt::format("box [{}, {}] is too small to have an area", c.size.x, c.size.y)
                            : "polygon has no area (its points lie on one line)";
  // Counted after the hull, so inner and collinear points do not use up the limit; v has no room
  // for more.
  if (h.size() > size_t(b2_maxPolygonVertices))
    return fmt::format("polygon outline has {} corners, at most {} are supported", h.size(), b2_maxPolygonVertices);
  out.kind = LocalShape::Polygon;
  out.count = static_cast<unsigned char>(h.size());
  std::copy(h.begin(), h.end(), out.v);
  return {};
}

bool PlaceShape(const LocalShape& local, const Affine& m, WorldShape& out) {
  if (local.kind == LocalShape::Circle) {
    // A circle stays a circle: under uneven scale it takes the larger axis.
    float s = std::sqrt(std::max(m.a * m.a + m.b * m.b, m.c * m.c + m.d * m.d));
    // Scales 2 and 3 turn radius 0.5 into 1.5. With one axis scaled to 0 the circle still keeps
    // the other axis's size, unlike a polygon.
    float r = local.radius * s;
    if (!(r > 0)) return false;
    const b2Vec2 c = local.v[0];
    const b2Vec2 p(m.a * c.x + m.c * c.y + m.tx, m.b * c.x + m.d * c.y + m.ty);
    if (!(std::fabs(p.x) + r <= kMaxPlaced && std::fabs(p.y) + r <= kMaxPlaced)) return false;
    out.count = 0;
    out.v[0] = p;
    out.radius = r;
    out.box.lowerBound.Set(p.x - r, p.y - r);
    out.box.upperBound.Set(p.x + r, p.y + r);
    return true;
  }
  // The factor by which m scales areas: near 0 the outline is flattened, below 0 it is mirrored.
  const float det = m.a * m.d - m.b * m.c;
  if (local.kind != LocalShape::Polygon || !(std::fabs(det) > 1e-12f)) return false;
  const int n = local.count;
  // A mirrored transform turns the outline clockwise; keep it counter-clockwise
  // as Box2D's polygon functions expect (the overlap test itself does not mind).
  const bool flip = det < 0;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (int i = 0; i < n; ++i) {
    const b2Vec2 q = local.v[flip ? n - 1 - i : i];
    const float x = m.a * q.x + m.c * q.y + m.tx, y = m.b * q.x + m.d * q.y + m.ty;
    out.v[i].Set(x, y);
    x0 = std::min(x0, x); x1 = std::max(x1, x);
    y0 = std::min(y0, y); y1 = std::max(y1, y);
  }
  if (!(std::fabs(x0) <= kMaxPlaced && std::fabs(x1) <= kMaxPlaced && std::fabs(y0) <= kMaxPlaced && std::fabs(y1) <= kMaxPlaced))
    return false;
  out.count = n;
  out.radius = 0;
  out.box.lowerBound.Set(x0, y0);
  out.box.upperBound.Set(x1, y1);
  return true;
}

namespace {
// Box2D shapes for the test, built on the stack. Polygons get no skin: the test
// is for the outline itself. The distance test reads only corners and radius,
// so normals and centroid are left alone.
const b2Shape* AsBox2D(const WorldShape& w, b2PolygonShape& poly, b2CircleShape& circle) {
  if (w.count == 0) {
    circle.m_p = w.v[0];
    circle.m_radius = w.radius;
    return &circle;
  }
  std::copy(w.v, w.v + w.count, poly.m_vertices);
  poly.m_count = w.count;
  poly.m_radius = 0;
  return &poly;
}
}  // namespace

bool ShapesOverlap(const WorldShape& a, const WorldShape& b, OverlapScratch& s) {
  static const b2Transform kIdentity = [] { b2Transform t; t.SetIdentity(); return t; }();
  // Corners are already in world space, hence the identity transforms. Each side needs its own
  // scratch shapes because both are read in one call.
  return b2TestOverlap(AsBox2D(a, s.polyA, s.circleA), 0, AsBox2D(b, s.polyB, s.circleB), 0, kIdentity, kIdentity);
}

}  // namespace nh
