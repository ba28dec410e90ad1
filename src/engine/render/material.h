#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/bitmap.h"

namespace nh {

// A material: a texture with a tint. The texture is either generated from a seed
// (backgrounds that repeat horizontally) or drawn from a vector sprite. The file
// (assets/materials/NAME.json):
//   {"texture": {"size": [1024, 512], "seed": 7, "layers": [
//       {"type": "gradient", "colors": ["#050716", "#0b0a22"]},
//       {"type": "nebula", "colors": ["#00000000", "#3a1a6a90"], "scale": 3, "octaves": 5},
//       {"type": "stars", "count": 400, "size": [0.4, 1.6], "colors": ["#ffffff"]}]},
//    "tint": "#ffffff"}
// or {"sprite": "NAME", "tint": "#ffffff"}.
struct TextureLayer {
  enum class Type { Fill, Gradient, Nebula, Stars };
  Type type = Type::Fill;
  std::vector<Color> colors;  // fill: one; gradient: top to bottom; nebula: over density; stars: a palette
  float opacity = 1;
  // nebula
  float scale = 3;           // features across the width
  int octaves = 5;
  float gain = 0.5f;
  float warp = 0.6f;         // how much the shapes swirl
  float contrast = 1.4f;
  Vec2 band{0.5f, 10.f};     // vertical centre (0 top .. 1 bottom) and half-height of the density
  uint32_t seed = 0;         // added to the texture's seed
  // stars
  int count = 300;
  Vec2 sizeRange{0.4f, 1.5f};      // core radius in pixels
  Vec2 brightness{0.35f, 1.f};
  float flares = 0.03f;            // share of bright stars with cross flares
};

struct MaterialDesc {
  std::string sprite;        // drawn from this sprite when set
  int width = 0, height = 0; // generated texture size
  uint32_t seed = 1;
  std::vector<TextureLayer> layers;
  Color tint = Color::White();
  bool generated() const { return sprite.empty(); }
};

// Generating a texture at start-up is bounded: TextureWork estimates its pixel steps.
constexpr double kMaxTextureWork = 1.5e8;

bool ParseMaterial(const nlohmann::json& doc, MaterialDesc& out, std::vector<std::string>& errors);
double TextureWork(const MaterialDesc& m);

// The generated texture; repeats seamlessly in x.
Bitmap GenerateTexture(const MaterialDesc& m);

// Tileable value noise in 0..1 with period (cells) in x.
float TileNoise(float x, float y, int periodX, uint32_t seed);

}  // namespace nh
