#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/bitmap.h"

namespace nh {

// A sprite as drawn by the artist: polygons, polylines, circles and ellipses with
// fills, outlines and glow, in a design box of `size` units centred on the origin,
// y up. The file (assets/sprites/NAME.json):
//   {"size": [2, 1], "glow": 0.12,
//    "shapes": [{"poly": [x0, y0, x1, y1, ...], "fill": "#rrggbb", "line": "#rrggbbaa",
//                "width": 0.04, "glow": 1, "mirror": "y"},
//               {"circle": [cx, cy, r], "fill": [1, 0.5, 0, 1]},
//               {"ellipse": [cx, cy, rx, ry], "line": "#fff"},
//               {"poly": [...], "closed": false, "line": "#fff"}]}
// "glow" at the top is the glow's reach in design units; a shape's "glow" is its
// strength (0: none), in "glowColor" or else its line or fill colour. "mirror" adds
// the reflection across the x axis ("y": y -> -y) or the y axis ("x").
struct SpriteShape {
  enum class Kind { Polygon, Circle, Ellipse };
  Kind kind = Kind::Polygon;
  std::vector<Vec2> points;  // polygon or polyline
  bool closed = true;
  Vec2 centre{};
  Vec2 radius{};             // circle: both the same
  bool hasFill = false, hasLine = false;
  Color fill, line;
  float width = 0.04f;       // outline width, design units
  float glow = 0;            // glow strength
  Color glowColor;
  bool hasGlowColor = false;
};

struct VectorSprite {
  Vec2 size{1, 1};
  float glowRadius = 0;
  std::vector<SpriteShape> shapes;
};

// Parses and validates a sprite file; false with one line per error.
bool ParseVectorSprite(const nlohmann::json& doc, VectorSprite& out, std::vector<std::string>& errors);

// A rasterised sprite: the design box spans boxW x boxH pixels, surrounded by a margin
// (for glow and outlines) of padX, padY pixels on each side.
struct SpriteRaster {
  Bitmap image;
  int padX = 0, padY = 0;
  int boxW = 0, boxH = 0;
};
SpriteRaster RasteriseSprite(const VectorSprite& s, int boxW, int boxH);
double RasterWork(const VectorSprite& s);

// The largest box edge a sprite is ever rasterised at.
constexpr int kMaxSpriteRaster = 1024;
// Rasterising at the largest size is bounded: RasterWork estimates its pixel steps.
constexpr double kMaxRasterWork = 3.5e8;

}  // namespace nh
