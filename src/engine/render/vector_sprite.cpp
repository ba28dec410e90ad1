/*
 * Turns a JSON list of shapes into a checked VectorSprite, and rasterises one into a bitmap with a
 * margin for outlines and glow. Parsing collects messages in the caller's list and, if there are
 * none, holds the sprite to the cost that RasterWork estimates. Rasterising maps the shapes to
 * pixels, stores a signed distance for each pixel of a shape's box, and derives fill, outline and
 * glow from those distances. The blurred glow goes down first and the shapes are painted over it.
 */
#include "engine/render/vector_sprite.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/data/assets.h"
#include "engine/render/blur.h"
#include "engine/render/doc_reader.h"
#include "engine/render/parallel.h"

namespace nh {

namespace {

bool ParseShape(const nlohmann::json& j, const std::string& where, SpriteShape& s, std::vector<std::string>& errors) {
  DocReader r(j, where, errors);
  if (!r.isObject()) return false;
  int kinds = int(r.has("poly")) + int(r.has("circle")) + int(r.has("ellipse"));
  if (kinds != 1) {
    r.error("", "a shape needs exactly one of \"poly\", \"circle\" or \"ellipse\"");
    r.raw("poly"), r.raw("circle"), r.raw("ellipse");
  } else if (r.has("poly")) {
    s.kind = SpriteShape::Kind::Polygon;
    s.closed = r.boolean("closed", true);
    s.points = r.points("poly", s.closed ? 3 : 2);
  } else {
    const char* key = r.has("circle") ? "circle" : "ellipse";
    size_t want = r.has("circle") ? 3 : 4;
    const auto* v = r.raw(key);
    bool good = v->is_array() && v->size() == want;
    float n[4] = {0, 0, 0, 0};
    std::string why;
    // All entries are tested for being numbers before one is converted, so a wrong form gets the
    // message showing the expected layout and a number out of range gets its own.
    for (size_t i = 0; good && i < want; ++i) good = (*v)[i].is_number();
    if (!good) {
      r.error(key, want == 3 ? "expected [cx, cy, r]" : "expected [cx, cy, rx, ry]");
    } else {
      for (size_t i = 0; good && i < want; ++i) good = JsonToFloat((*v)[i], -1e4f, 1e4f, n[i], why);
      if (!good) r.error(key, why);
      s.kind = want == 3 ? SpriteShape::Kind::Circle : SpriteShape::Kind::Ellipse;
      s.centre = {n[0], n[1]};
      // The last entry serves as the vertical radius: for a circle that is n[2] again, so both
      // radii are equal, and for an ellipse it is n[3].
      s.radius = {n[2], n[want - 1]};
      if (good && !(s.radius.x > 0 && s.radius.y > 0)) r.error(key, "radius must be above 0");
    }
  }
  if (auto c = r.color("fill")) { s.hasFill = true; s.fill = *c; }
  if (auto c = r.color("line")) { s.hasLine = true; s.line = *c; }
  s.width = r.number("width", 0.04f, 0.0f, 10.f);
  s.glow = r.number("glow", 0.f, 0.f, 8.f);
  if (auto c = r.color("glowColor")) { s.hasGlowColor = true; s.glowColor = *c; }
  std::string mirror = r.choice("mirror", "", {"x", "y"});
  // Asked only while the reader has no error, so a shape already reported, perhaps for a bad
  // colour, does not get this message on top.
  if (!s.hasFill && !s.hasLine && r.ok()) r.error("", "a shape needs a \"fill\" or a \"line\" colour");
  if (s.kind == SpriteShape::Kind::Polygon && !s.closed && s.hasFill) r.error("fill", "an open polyline has no fill");
  if (!mirror.empty() && s.kind == SpriteShape::Kind::Polygon && s.points.size() >= 2) {
    // The reflection walks back along the outline so the result stays one simple polygon.
    std::vector<Vec2> m(s.points.rbegin(), s.points.rend());
    for (auto& p : m) (mirror == "y" ? p.y : p.x) = -(mirror == "y" ? p.y : p.x);
    auto same = [](Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f; };
    // A corner on the mirror axis is its own reflection and would appear twice at a seam. With
    // "y", (0,0) (2,1) (4,0) reflects to (4,0) (2,-1) (0,0); both ends are dropped and the outline
    // becomes (0,0) (2,1) (4,0) (2,-1).
    if (same(m.front(), s.points.back())) m.erase(m.begin());
    if (!m.empty() && same(m.back(), s.points.front())) m.pop_back();
    s.points.insert(s.points.end(), m.begin(), m.end());
  } else if (!mirror.empty()) {
    r.error("mirror", "only polygons can be mirrored");
  }
  r.finish();
  return r.ok();
}

// Signed distance (pixels, negative inside) from p to a closed polygon, or the
// distance to an open polyline.
float PolyDistance(const std::vector<Vec2>& pts, bool closed, Vec2 p) {
  float best = 1e30f;
  bool inside = false;
  const size_t n = pts.size();
  // An open line has no edge from its last point back to the first. It must have at least one
  // point, or n - 1 wraps round.
  const size_t edges = closed ? n : n - 1;
  for (size_t i = 0; i < edges; ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % n];
    Vec2 ab = b - a, ap = p - a;
    float len2 = ab.dot(ab);
    // The nearest point of the edge, as a fraction from a to b held to its ends. Two equal corners
    // give a zero length, and the distance is then taken to a.
    float t = len2 > 0 ? Clamp01(ap.dot(ab) / len2) : 0.f;
    Vec2 d = ap - ab * t;
    best = std::min(best, d.dot(d));
    // Counts the edges crossed by a ray going right from p; an odd count means inside. Using the
    // same strict test on both ends counts a corner level with p consistently, and skips
    // horizontal edges, which would divide by zero below.
    if (closed && ((a.y > p.y) != (b.y > p.y))) {
      float x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
      if (p.x < x) inside = !inside;
    }
  }
  float dist = std::sqrt(best);
  return inside ? -dist : dist;
}

// Exact for a circle, an estimate for other ellipses that is good near the outline, where coverage
// needs it. With radii 4 and 2 and p 6 to the right of the centre, k0 is 1.5 and k1 is 0.375,
// which gives 1.5 * 0.5 / 0.375 = 2. At the centre k1 is 0, so the smaller radius is returned as
// the depth.
float EllipseDistance(Vec2 c, Vec2 r, Vec2 p) {
  Vec2 q = p - c;
  if (std::fabs(r.x - r.y) < 1e-4f) return q.length() - r.x;
  Vec2 k0v{q.x / r.x, q.y / r.y}, k1v{q.x / (r.x * r.x), q.y / (r.y * r.y)};
  float k0 = k0v.length(), k1 = k1v.length();
  if (k1 < 1e-6f) return -std::min(r.x, r.y);
  return k0 * (k0 - 1.f) / k1;
}

// A shape in picture pixels, y down. It borrows src from the sprite being drawn, which must
// outlive it. Polygons use pts, the other kinds c and r; the box x0..x1, y0..y1 includes both
// ends.
struct PixelShape {
  const SpriteShape* src;
  std::vector<Vec2> pts;
  Vec2 c, r;
  float halfWidth;  // pixels
  int x0, y0, x1, y1;
  float distance(Vec2 p) const {
    if (src->kind == SpriteShape::Kind::Polygon) return PolyDistance(pts, src->closed, p);
    return EllipseDistance(c, r, p);
  }
};

}  // namespace

bool ParseVectorSprite(const nlohmann::json& doc, VectorSprite& out, std::vector<std::string>& errors) {
  // The caller's list may already hold messages, so success is judged by whether it grew. That
  // also catches errors from the shapes, which are read by readers of their own.
  size_t before = errors.size();
  DocReader r(doc, "", errors);
  if (!r.isObject()) return false;
  out.size = r.vec2("size", {1, 1}, 0.001f, 1000.f);
  out.glowRadius = r.number("glow", 0.f, 0.f, 100.f);
  out.shapes.clear();
  const auto* shapes = r.raw("shapes");
  if (!shapes || !shapes->is_array() || shapes->empty()) {
    r.error("shapes", "expected a non-empty list of shapes");
  } else {
    for (size_t i = 0; i < shapes->size(); ++i) {
      SpriteShape s;
      if (ParseShape((*shapes)[i], "shapes[" + std::to_string(i) + "]", s, errors)) out.shapes.push_back(std::move(s));
    }
  }
  bool anyGlow = std::any_of(out.shapes.begin(), out.shapes.end(), [](const SpriteShape& s) { return s.glow > 0; });
  if (anyGlow && out.glowRadius <= 0) r.error("glow", "shapes glow but the sprite's glow reach is 0");
  // Each shape is worked out for every pixel it covers, polygons once per corner:
  // bounds on both keep rasterising at the largest size well under a second.
  const float across = std::max(out.size.x, out.size.y);
  if (out.glowRadius > across / 3)
    r.error("glow", "reaches " + NumberText(out.glowRadius) + ", more than a third of the sprite's size " + NumberText(across));
  for (auto& s : out.shapes)
    if (s.hasLine && s.width > across / 3)
      r.error("shapes", "an outline " + NumberText(s.width) + " wide is wider than a third of the sprite");
  if (r.ok() && errors.size() == before) {
    const double work = RasterWork(out);
    // Negated so that an estimate that is NaN is refused as well.
    if (!(work <= kMaxRasterWork))
      r.error("shapes", "take about " + NumberText(std::round(work)) + " pixel steps to draw at the largest size, at most " +
                            NumberText(kMaxRasterWork) + " are allowed (fewer or smaller shapes, fewer corners)");
  }
  r.finish();
  return r.ok() && errors.size() == before;
}

double RasterWork(const VectorSprite& s) {
  // At the largest raster size in the design's own proportions: each shape is worked
  // out over its box (with its outline), once per corner for polygons; glow adds a
  // pass over the shape and three blurs of the whole picture.
  const double perUnit = kMaxSpriteRaster / std::max(1e-6, double(std::max(s.size.x, s.size.y)));
  // The same margin as in RasteriseSprite, where the blur radius is half the glow reach and three
  // radii are kept free on each side. Change both together.
  const double pad = 3 * s.glowRadius * perUnit / 2;
  const double W = s.size.x * perUnit + 2 * pad, H = s.size.y * perUnit + 2 * pad;
  double sum = 0;
  bool glows = false;
  for (const SpriteShape& sh : s.shapes) {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    if (sh.kind == SpriteShape::Kind::Polygon) {
      for (Vec2 p : sh.points) x0 = std::min(x0, double(p.x)), x1 = std::max(x1, double(p.x)), y0 = std::min(y0, double(p.y)), y1 = std::max(y1, double(p.y));
    } else {
      x0 = sh.centre.x - sh.radius.x, x1 = sh.centre.x + sh.radius.x, y0 = sh.centre.y - sh.radius.y, y1 = sh.centre.y + sh.radius.y;
    }
    const double m = sh.hasLine ? sh.width / 2 : 0;
    const double w = std::min(W, (x1 - x0 + 2 * m) * perUnit + 4), h = std::min(H, (y1 - y0 + 2 * m) * perUnit + 4);
    const double perPixel = sh.kind == SpriteShape::Kind::Polygon ? double(sh.points.size()) : 8.0;
    // A square from (0,0) to (1,1) in a 2 by 1 design, filled only, is 516 pixels wide and 512
    // high once held to the picture; at 4 corners plus 2 that makes 1,585,152 steps. A shape
    // without points has a negative extent and counts as 0.
    sum += std::max(0.0, w) * std::max(0.0, h) * (perPixel + 2 + (sh.glow > 0 ? 1 : 0));
    glows |= sh.glow > 0;
  }
  return sum + (glows ? 12 * W * H : 0) + 4 * W * H;
}

SpriteRaster RasteriseSprite(const VectorSprite& s, int boxW, int boxH) {
  SpriteRaster out;
  boxW = std::clamp(boxW, 1, kMaxSpriteRaster);
  boxH = std::clamp(boxH, 1, kMaxSpriteRaster);
  // The axes scale separately, so the box may stretch the design. Widths and glow have no
  // direction and take the mean: a 2 by 1 design in a 200 by 50 box has sx 100, sy 50 and su 75.
  const float sx = boxW / s.size.x, sy = boxH / s.size.y, su = 0.5f * (sx + sy);
  // A sprite drawn far larger one way than its design would need a margin many
  // times the box: outlines and glow are held to the reach the parser allows at the
  // design's own proportions (a third of the sprite).
  const float reach = float(std::max(boxW, boxH)) / 6.f + 2.f;
  // Half of an outline a third of the sprite wide is a sixth, as is the blur radius for a glow
  // reaching a third. A 300 by 60 box gives 52 pixels.
  const float lineCap = reach;
  float maxHalf = 0;
  bool glows = false;
  for (auto& sh : s.shapes) {
    if (sh.hasLine) maxHalf = std::max(maxHalf, std::min(sh.width * 0.5f * su, lineCap));
    glows |= sh.glow > 0;
  }
  int blur = glows ? std::max(1, int(std::lround(std::min(s.glowRadius * su / 2.f, reach)))) : 0;
  // Room for the widest half outline, three blur radii and two spare pixels: 3.2 and a blur of 5
  // give 4 + 15 + 2 = 21.
  int pad = int(std::ceil(maxHalf)) + 3 * blur + 2;
  out.padX = out.padY = pad;
  out.boxW = boxW;
  out.boxH = boxH;
  const int W = boxW + 2 * pad, H = boxH + 2 * pad;
  auto toPx = [&](Vec2 p) { return Vec2{pad + boxW * 0.5f + p.x * sx, pad + boxH * 0.5f - p.y * sy}; };

  std::vector<PixelShape> shapes;
  for (auto& sh : s.shapes) {
    // Half a pixel is the least half width, so a hairline still covers about one pixel instead of
    // fading out when the sprite is drawn small.
    PixelShape ps{&sh, {}, {}, {}, sh.hasLine ? std::max(0.5f, std::min(sh.width * 0.5f * su, lineCap)) : 0.f, 0, 0, 0, 0};
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    if (sh.kind == SpriteShape::Kind::Polygon) {
      for (auto p : sh.points) {
        Vec2 q = toPx(p);
        ps.pts.push_back(q);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
      }
    } else {
      ps.c = toPx(sh.centre);
      ps.r = {sh.radius.x * sx, sh.radius.y * sy};
      lo = ps.c - ps.r;
      hi = ps.c + ps.r;
    }
    float m = ps.halfWidth + 1.5f;
    ps.x0 = std::max(0, int(std::floor(lo.x - m)));
    ps.y0 = std::max(0, int(std::floor(lo.y - m)));
    ps.x1 = std::min(W - 1, int(std::ceil(hi.x + m)));
    ps.y1 = std::min(H - 1, int(std::ceil(hi.y + m)));
    shapes.push_back(std::move(ps));
  }

  FloatImage img(W, H);
  // Distances once per shape and pixel, shared by the glow and the paint passes.
  FloatImage glow;
  if (glows) glow = FloatImage(W, H);
  std::vector<std::vector<float>> dists(shapes.size());
  for (size_t i = 0; i < shapes.size(); ++i) {
    auto& ps = shapes[i];
    // A shape wholly outside the picture has an inverted box after clipping. Its distances stay
    // empty, and the later loops over that box don't run, so they never index them.
    if (ps.x1 < ps.x0 || ps.y1 < ps.y0) continue;
    auto& d = dists[i];
    const int rowW = ps.x1 - ps.x0 + 1, rows = ps.y1 - ps.y0 + 1;
    d.resize(size_t(rowW) * size_t(rows));
    // Rows on several threads for a big shape (a panel, a card drawn across the
    // screen, which a scene's first frame waits for); each pixel is its own work.
    auto fill = [&](int r0, int r1) {
      for (int r = r0; r < r1; ++r) {
        float* out = d.data() + size_t(r) * size_t(rowW);
        const int y = ps.y0 + r;
        for (int x = ps.x0; x <= ps.x1; ++x) *out++ = ps.distance({x + 0.5f, y + 0.5f});
      }
    };
    // The slices write separate rows of a buffer sized beforehand, and ParallelRows waits for its
    // threads, so no lock is needed. A 256 by 256 box is already big enough.
    if (size_t(rowW) * size_t(rows) >= 65536) ParallelRows(rows, fill);
    else fill(0, rows);
  }
  // Turns distance into coverage with an edge one pixel wide: a fill is full at -0.5, half at 0
  // and gone at 0.5. An outline of half width 2 is full up to 1.5 from the edge on either side and
  // gone at 2.5.
  auto coverage = [](const PixelShape& ps, float d, float* fill, float* line) {
    *fill = (ps.src->hasFill) ? Clamp01(0.5f - d) : 0.f;
    *line = (ps.src->hasLine) ? Clamp01(ps.halfWidth + 0.5f - std::fabs(d)) : 0.f;
  };
  if (glows) {
    for (size_t i = 0; i < shapes.size(); ++i) {
      auto& ps = shapes[i];
      const SpriteShape& sh = *ps.src;
      if (sh.glow <= 0) continue;
      Color gc = sh.hasGlowColor ? sh.glowColor : (sh.hasLine ? sh.line : sh.fill);
      // Steps through the distances in the order they were stored, row by row over the same box;
      // the paint pass below relies on this too.
      size_t k = 0;
      for (int y = ps.y0; y <= ps.y1; ++y)
        for (int x = ps.x0; x <= ps.x1; ++x) {
          float f, l;
          coverage(ps, dists[i][k++], &f, &l);
          glow.addLight(x, y, gc, std::max(f, l) * sh.glow);
        }
    }
    BlurImage(glow, blur);
    for (size_t p = 0; p < img.px.size(); p += 4) {
      float a = std::min(glow.px[p + 3], 1.f);
      // Overlapping glows can add up to an alpha above 1. Colour is scaled down with it to keep
      // the hue: at an alpha of 2.5 the factor is 0.4.
      float k = glow.px[p + 3] > 1e-6f ? a / glow.px[p + 3] : 0.f;
      img.px[p] = glow.px[p] * k;
      img.px[p + 1] = glow.px[p + 1] * k;
      img.px[p + 2] = glow.px[p + 2] * k;
      img.px[p + 3] = a;
    }
  }
  // List order is paint order, so later shapes cover earlier ones, and within a shape the outline
  // goes over the fill.
  for (size_t i = 0; i < shapes.size(); ++i) {
    auto& ps = shapes[i];
    const SpriteShape& sh = *ps.src;
    size_t k = 0;
    for (int y = ps.y0; y <= ps.y1; ++y)
      for (int x = ps.x0; x <= ps.x1; ++x) {
        float f, l;
        coverage(ps, dists[i][k++], &f, &l);
        if (f > 0) img.blendOver(x, y, sh.fill, f);
        if (l > 0) img.blendOver(x, y, sh.line, l);
      }
  }
  out.image = ToBitmap(img);
  return out;
}

// The constant exists for its initialiser, which registers the parser for "sprites" during static
// initialisation.
const bool kSpriteChecker = Assets::RegisterParser<VectorSprite>("sprites", ParseVectorSprite);

}  // namespace nh
