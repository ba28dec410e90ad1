// Vector sprites rasterise where their shapes are; generated textures repeat without
// a seam; both file kinds refuse broken input with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/data/assets.h"
#include "engine/render/material.h"
#include "engine/render/vector_sprite.h"

namespace nh {
namespace {

using nlohmann::json;

// Exercises two JSON asset kinds, vector sprites and materials, from parsing to pixels. Sprites go
// through ParseVectorSprite and RasteriseSprite and are probed at chosen points of their design
// box; materials go through ParseMaterial and GenerateTexture and are judged by how much
// neighbouring columns differ. The shipped files of both kinds take the same path as the inline
// ones, and both parsers share one table type for documents they must refuse. This helper returns
// a value, so it can only use EXPECT: a refused text fails the test but lets it run on.
VectorSprite Parse(const char* text) {
  VectorSprite s;
  std::vector<std::string> errors;
  EXPECT_TRUE(ParseVectorSprite(json::parse(text), s, errors)) << (errors.empty() ? "" : errors.front());
  return s;
}

const uint8_t* BoxPixel(const SpriteRaster& r, float u, float v) {  // u, v in 0..1 across the design box, v down
  // Skips the padding around the design box, then scales. The min keeps u = 1 inside: with boxW
  // 40, int(1 * 40) is 40 and becomes column 39. The returned pointer refers to r's picture, so r
  // must outlive it.
  int x = r.padX + std::min(r.boxW - 1, int(u * r.boxW)), y = r.padY + std::min(r.boxH - 1, int(v * r.boxH));
  return r.image.at(x, y);
}

TEST(VectorSprite, FillsInsideAndLeavesOutsideClear) {
  auto s = Parse(R"({"size": [1, 1], "shapes": [{"circle": [0, 0, 0.4], "fill": "#ff0000"}]})");
  SpriteRaster r = RasteriseSprite(s, 40, 40);
  // The picture is the requested box plus padX on both sides, which is why the probes go through
  // BoxPixel.
  EXPECT_EQ(r.image.width, 40 + 2 * r.padX);
  const uint8_t* c = BoxPixel(r, 0.5f, 0.5f);
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[3], 255);
  EXPECT_EQ(BoxPixel(r, 0.02f, 0.02f)[3], 0);  // the box corner is outside the circle
}

TEST(VectorSprite, OutlinesLeaveTheMiddleOpen) {
  auto s = Parse(R"({"size": [2, 1], "shapes": [{"poly": [-0.9, -0.4, 0.9, -0.4, 0.9, 0.4, -0.9, 0.4], "line": "#00ff00", "width": 0.1}]})");
  SpriteRaster r = RasteriseSprite(s, 80, 40);
  // The shape has a line and no fill, so its inside must stay fully transparent.
  EXPECT_EQ(BoxPixel(r, 0.5f, 0.5f)[3], 0);
  const uint8_t* edge = BoxPixel(r, 0.5f, 0.1f);  // on the top side (y = 0.4 of a 1-high box)
  EXPECT_GT(edge[3], 200);
  EXPECT_GT(edge[1], 200);
}

TEST(VectorSprite, UpIsUp) {
  // A triangle pointing up is wide at the bottom rows of the picture.
  auto s = Parse(R"({"size": [1, 1], "shapes": [{"poly": [-0.5, -0.5, 0.5, -0.5, 0, 0.5], "fill": "#ffffff"}]})");
  SpriteRaster r = RasteriseSprite(s, 32, 32);
  // At v = 0.95 the design y is -0.45, where the triangle reaches 0.475 to either side, so x =
  // -0.4 is inside. At v = 0.05 it is only 0.025 wide to either side and the same x is outside. A
  // flipped picture would fail both checks.
  EXPECT_GT(BoxPixel(r, 0.1f, 0.95f)[3], 200);
  EXPECT_EQ(BoxPixel(r, 0.1f, 0.05f)[3], 0);
}

TEST(VectorSprite, MirrorMakesBothHalves) {
  // The points given all have y of 0 or more, so whatever shows below the middle comes from the
  // mirroring.
  auto half = Parse(R"({"size": [2, 1], "shapes": [{"poly": [0.9, 0, 0.2, 0.3, -0.8, 0.45, -0.6, 0], "mirror": "y", "fill": "#ffffff"}]})");
  SpriteRaster r = RasteriseSprite(half, 64, 32);
  int H = r.image.height;
  int differing = 0;
  for (int y = 0; y < H / 2; ++y)
    for (int x = 0; x < r.image.width; ++x) differing += std::abs(int(r.image.at(x, y)[3]) - int(r.image.at(x, H - 1 - y)[3])) > 8;
  EXPECT_EQ(differing, 0);
  // Symmetry alone would also hold for a blank picture. This point is x = -0.4, y = -0.3; its
  // mirror image at y = 0.3 lies under the polygon's upper edge, which is at 0.39 there.
  EXPECT_GT(BoxPixel(r, 0.3f, 0.8f)[3], 200);  // the reflected lower half is there
}

TEST(VectorSprite, GlowReachesBeyondTheShape) {
  auto plain = Parse(R"({"size": [1, 1], "shapes": [{"circle": [0, 0, 0.25], "fill": "#ffffff"}]})");
  auto glowing = Parse(R"({"size": [1, 1], "glow": 0.2, "shapes": [{"circle": [0, 0, 0.25], "fill": "#ffffff", "glow": 1.5, "glowColor": "#0080ff"}]})");
  SpriteRaster a = RasteriseSprite(plain, 64, 64), b = RasteriseSprite(glowing, 64, 64);
  EXPECT_GT(b.padX, a.padX);  // room for the glow
  // 0.35 above the centre is 0.1 beyond the radius of 0.25 and within the glow reach of 0.2. The
  // plain sprite is the control: nothing may show there without a glow.
  const uint8_t* nearA = BoxPixel(a, 0.5f, 0.5f - 0.35f);
  const uint8_t* nearB = BoxPixel(b, 0.5f, 0.5f - 0.35f);  // 0.1 outside the edge
  EXPECT_EQ(nearA[3], 0);
  EXPECT_GT(nearB[3], 20);
  // The fill is white, with equal red and blue, so more blue than red can only come from the glow
  // colour.
  EXPECT_GT(nearB[2], nearB[0]);  // in the glow colour
}

// Drawn far out of its proportions, a sprite's glow and outline reach stay near the
// box instead of growing the picture without end.
TEST(VectorSprite, DrawnOutOfProportionTheMarginStaysNearTheBox) {
  // Drawn into a square, this box is stretched 500 times more in height than in width. A glow
  // reach of 0.3 is 150 box heights, which would make a huge picture if it were scaled like the
  // box.
  VectorSprite s = Parse(R"({"size": [1, 0.002], "glow": 0.3,
    "shapes": [{"ellipse": [0, 0, 0.5, 0.001], "line": "#ffffff", "width": 0.3, "glow": 1}]})");
  SpriteRaster r = RasteriseSprite(s, kMaxSpriteRaster, kMaxSpriteRaster);
  // Three times the box allows a margin of at most one box size on each side.
  EXPECT_LE(r.image.width, 3 * kMaxSpriteRaster);
  EXPECT_LE(r.image.height, 3 * kMaxSpriteRaster);
  EXPECT_GT(BoxPixel(r, 0.5f, 0.5f)[3], 0) << "the line still shows";
}

TEST(ShippedSprites, AllParseAndDrawSomething) {
  Assets assets({NH_DEFAULT_ASSETS});
  auto names = assets.list("sprites", true);
  ASSERT_FALSE(names.empty());
  for (auto& n : names) {
    SCOPED_TRACE(n);
    std::string err;
    const json* doc = assets.document("sprites/" + n + ".json", &err);
    ASSERT_NE(doc, nullptr) << err;
    VectorSprite s;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseVectorSprite(*doc, s, errors)) << errors.front();
    SpriteRaster r = RasteriseSprite(s, 48, 48);
    int opaque = 0;
    // Starts at byte 3 and moves by 4 to read only the alpha of each pixel.
    for (size_t i = 3; i < r.image.pixels.size(); i += 4) opaque += r.image.pixels[i] > 128;
    EXPECT_GT(opaque, 20);
  }
}

// A document to refuse and a fragment of the expected message, used by both the sprite and the
// material cases. The name becomes part of the test's name, so it must be unique within its suite
// and hold only letters, digits or underscores.
struct BadDoc {
  const char* name;
  const char* doc;
  const char* error;
};

// Matches a fragment within any one of the messages, so neither their order nor further errors
// matter.
bool HasError(const std::vector<std::string>& errors, const char* what) {
  for (auto& e : errors)
    if (e.find(what) != std::string::npos) return true;
  return false;
}

class BadSprites : public ::testing::TestWithParam<BadDoc> {};
TEST_P(BadSprites, AreRefused) {
  VectorSprite s;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseVectorSprite(json::parse(GetParam().doc), s, errors));
  EXPECT_TRUE(HasError(errors, GetParam().error)) << (errors.empty() ? "no error" : errors.front());
}
// TwoPoints fails because a polygon is closed unless told otherwise; FilledPolyline has two points
// as well but is open, so there the fill is what is refused. GlowWithoutReach sets a shape's glow
// without the sprite's own "glow", which gives the reach. Typo also has a line, so the shape is
// still painted and the misspelt key is what is left to report.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSprites,
    ::testing::Values(
        BadDoc{"NoShapes", R"({"size": [1, 1]})", "shapes: expected a non-empty list"},
        BadDoc{"TwoKinds", R"({"shapes": [{"poly": [0, 0, 1, 0, 1, 1], "circle": [0, 0, 1], "fill": "#ffffff"}]})", "exactly one of"},
        BadDoc{"NoPaint", R"({"shapes": [{"circle": [0, 0, 0.3]}]})", "needs a \"fill\" or a \"line\""},
        BadDoc{"TwoPoints", R"({"shapes": [{"poly": [0, 0, 1, 0], "fill": "#ffffff"}]})", "at least 3 points"},
        BadDoc{"OddNumbers", R"({"shapes": [{"poly": [0, 0, 1, 0, 1], "fill": "#ffffff"}]})", "flat list"},
        BadDoc{"FilledPolyline", R"({"shapes": [{"poly": [0, 0, 1, 0], "closed": false, "fill": "#ffffff"}]})", "open polyline has no fill"},
        BadDoc{"GlowWithoutReach", R"({"shapes": [{"circle": [0, 0, 0.3], "fill": "#ffffff", "glow": 1}]})", "glow reach is 0"},
        BadDoc{"BadColour", R"({"shapes": [{"circle": [0, 0, 0.3], "fill": "red"}]})", "shapes[0]: fill: expected a colour"},
        BadDoc{"Typo", R"({"shapes": [{"circle": [0, 0, 0.3], "fil": "#ffffff", "line": "#ffffff"}]})", "shapes[0]: fil: unknown key"},
        BadDoc{"ZeroRadius", R"({"shapes": [{"circle": [0, 0, 0], "fill": "#ffffff"}]})", "radius must be above 0"},
        BadDoc{"MirroredCircle", R"({"shapes": [{"circle": [0, 0, 0.2], "fill": "#ffffff", "mirror": "x"}]})", "only polygons"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- generated textures ----

// Mean colour difference between two columns of a picture.
double ColumnDiff(const Bitmap& b, int x0, int x1) {
  double d = 0;
  for (int y = 0; y < b.height; ++y)
    for (int k = 0; k < 4; ++k) d += std::abs(int(b.at(x0, y)[k]) - int(b.at(x1, y)[k]));
  // Sums the four channels but divides by rows only: one channel that is 10 apart in every row
  // gives 10, and the largest possible value is 1020.
  return d / b.height;
}

TEST(ShippedMaterials, GeneratedOnesRepeatWithoutASeam) {
  Assets assets({NH_DEFAULT_ASSETS});
  auto names = assets.list("materials", true);
  ASSERT_FALSE(names.empty());
  for (auto& n : names) {
    SCOPED_TRACE(n);
    std::string err;
    const json* doc = assets.document("materials/" + n + ".json", &err);
    ASSERT_NE(doc, nullptr) << err;
    MaterialDesc m;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseMaterial(*doc, m, errors)) << errors.front();
    // A material that names a sprite has no texture to generate, so it is enough that the sprite
    // exists.
    if (!m.generated()) {
      EXPECT_TRUE(assets.assetExists(FieldKind::Sprite, m.sprite)) << "no sprite " << m.sprite;
      continue;
    }
    Bitmap b = GenerateTexture(m);
    ASSERT_EQ(b.width, m.width);
    ASSERT_EQ(b.height, m.height);
    // Across the wrap the picture changes no more than between neighbouring columns.
    std::vector<double> steps;
    for (int x = 1; x < b.width; ++x) steps.push_back(ColumnDiff(b, x - 1, x));
    std::sort(steps.begin(), steps.end());
    // The width - 1 inner steps are sorted, so index size * 9 / 10 is the 90th percentile: for 256
    // columns there are 255 steps and it picks number 229. Unlike the maximum, it is not raised by
    // a few rough columns.
    double seam = ColumnDiff(b, b.width - 1, 0), p90 = steps[steps.size() * 9 / 10];
    // The constant gives flat pictures some room, where the percentile may be 0.
    EXPECT_LE(seam, p90 * 1.5 + 0.05);
  }
}

TEST(Materials, BoldPicturesRepeatWithoutASeamToo) {
  // High contrast, so a seam could not hide in a dim nebula.
  for (const char* layer : {R"({"type": "nebula", "colors": ["#000000", "#ffffff"], "contrast": 3, "scale": 4, "warp": 0})",
                            R"({"type": "nebula", "colors": ["#000000", "#ffffff"], "contrast": 3, "scale": 4, "warp": 2})",
                            R"({"type": "stars", "count": 400, "size": [1, 4], "colors": ["#ffffff"]})"}) {
    SCOPED_TRACE(layer);
    MaterialDesc m;
    std::vector<std::string> errors;
    // Wraps the single layer in a complete material of 256 by 64 pixels, so the table above needs
    // to hold only what differs.
    ASSERT_TRUE(ParseMaterial(json::parse(std::string(R"({"texture": {"size": [256, 64], "layers": [)") + layer + "]}}"), m, errors));
    Bitmap b = GenerateTexture(m);
    std::vector<double> steps;
    for (int x = 1; x < b.width; ++x) steps.push_back(ColumnDiff(b, x - 1, x));
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(ColumnDiff(b, b.width - 1, 0), steps[steps.size() * 9 / 10] * 1.5 + 0.05);
    // The largest step proves that the picture has contrast; an evenly coloured one would pass the
    // seam check without testing anything.
    EXPECT_GT(steps.back(), 5.0);
  }
}

TEST(Materials, TheSeedChoosesThePicture) {
  auto make = [](int seed) {
    MaterialDesc m;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParseMaterial(json::parse(R"({"texture": {"size": [64, 32], "seed": )" + std::to_string(seed) +
                                          R"(, "layers": [{"type": "nebula", "colors": ["#000000", "#ff00ff"]},
                                                          {"type": "stars", "count": 30, "colors": ["#ffffff"]}]}})"),
                              m, errors));
    return GenerateTexture(m).pixels;
  };
  // Equal seeds must give the same bytes, so generation may not depend on state left over from an
  // earlier call.
  EXPECT_EQ(make(3), make(3));
  EXPECT_NE(make(3), make(4));
}

TEST(Materials, NoiseRepeatsOverItsPeriod) {
  // 4.9999 lies just short of the period of 5, so its value must be close to that at 0. This tests
  // that the noise is continuous there, which the exact shifts below do not.
  for (float y : {0.f, 0.5f, 2.25f}) EXPECT_NEAR(TileNoise(4.9999f, y, 5, 9), TileNoise(0, y, 5, 9), 1e-3f) << "across the wrap";
  for (float x : {0.f, 0.3f, 1.7f, 4.99f})
    for (float y : {0.f, 0.5f, 2.25f}) {
      EXPECT_NEAR(TileNoise(x, y, 5, 9), TileNoise(x + 5, y, 5, 9), 1e-5f) << x << "," << y;
      // Two periods back makes x negative, for example 0.3 becomes -9.7, so wrapping must also
      // work below zero.
      EXPECT_NEAR(TileNoise(x, y, 5, 9), TileNoise(x - 10, y, 5, 9), 1e-5f) << x << "," << y;
    }
}

class BadMaterials : public ::testing::TestWithParam<BadDoc> {};
TEST_P(BadMaterials, AreRefused) {
  MaterialDesc m;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseMaterial(json::parse(GetParam().doc), m, errors));
  EXPECT_TRUE(HasError(errors, GetParam().error)) << (errors.empty() ? "no error" : errors.front());
}
// A material takes either a sprite or a texture, so a tint alone is refused. The range case gives
// [3, 1] where the smaller number must come first, and a sprite name may not climb out of its
// folder with "..".
INSTANTIATE_TEST_SUITE_P(
    Files, BadMaterials,
    ::testing::Values(
        BadDoc{"Neither", R"({"tint": "#ffffff"})", "exactly one of"},
        BadDoc{"NoSize", R"({"texture": {"layers": [{"type": "fill", "color": "#000000"}]}})", "size: missing"},
        BadDoc{"HugeTexture", R"({"texture": {"size": [9000, 64], "layers": [{"type": "fill", "color": "#000000"}]}})", "within 16..4096"},
        BadDoc{"UnknownLayer", R"({"texture": {"size": [64, 64], "layers": [{"type": "clouds"}]}})", "\"clouds\" is not one of"},
        BadDoc{"OneColourGradient", R"({"texture": {"size": [64, 64], "layers": [{"type": "gradient", "colors": ["#000000"]}]}})",
               "at least 2 colours"},
        BadDoc{"BackwardsRange", R"({"texture": {"size": [64, 64], "layers": [{"type": "stars", "colors": ["#ffffff"], "size": [3, 1]}]}})",
               "minimum is above the maximum"},
        BadDoc{"BadSpriteName", R"({"sprite": "../secret"})", "is not a sprite name"},
        BadDoc{"Typo", R"({"texture": {"size": [64, 64], "seeds": 3, "layers": [{"type": "fill", "color": "#000000"}]}})",
               "texture: seeds: unknown key"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nh
