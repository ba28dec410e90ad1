/*
 * Reads a material's JSON into a MaterialDesc and paints the description into a bitmap.
 * ParseMaterial is registered with the assets at the end of the file; it checks each layer's
 * ranges and then bounds the total cost through TextureWork. GenerateTexture later lays the layers
 * over one float image in list order, and the painters rely on what the parser enforced, such as
 * non-empty colour lists. All randomness comes from seeds, through the lattice hash for nebulae
 * and a generator for stars.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/json_read.h"
#include "engine/data/assets.h"
#include "engine/render/doc_reader.h"
#include "engine/render/parallel.h"

namespace nh {

namespace {

uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

// Quintic curve from 0 to 1 whose first and second derivatives vanish at both ends, so
// neighbouring noise cells join without visible creases.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

Color Gradient(const std::vector<Color>& cs, float t) {
  if (cs.empty()) return Color::Clear();
  if (cs.size() == 1) return cs[0];
  t = Clamp01(t) * float(cs.size() - 1);
  // Capped at the last pair so that t = 1 stays in range. With three colours, t = 0.75 becomes
  // 1.5, halfway between the second and third; t = 1 becomes 2, which is pair 1 at its far end.
  size_t i = std::min(size_t(t), cs.size() - 2);
  return Lerp(cs[i], cs[i + 1], t - float(i));
}

bool ParseLayer(const nlohmann::json& j, const std::string& where, TextureLayer& L, std::vector<std::string>& errors) {
  DocReader r(j, where, errors);
  if (!r.isObject()) return false;
  std::string type = r.choice("type", "", {"fill", "gradient", "nebula", "stars"});
  if (!r.has("type")) r.error("type", "missing (fill, gradient, nebula or stars)");
  L.opacity = r.number("opacity", 1.f, 0.f, 1.f);
  if (type == "fill") {
    L.type = TextureLayer::Type::Fill;
    auto c = r.color("color");
    if (!c && r.ok()) r.error("color", "missing");
    if (c) L.colors = {*c};
  } else if (type == "gradient") {
    L.type = TextureLayer::Type::Gradient;
    L.colors = r.colors("colors", 2);
  } else if (type == "nebula") {
    L.type = TextureLayer::Type::Nebula;
    L.colors = r.colors("colors", 2);
    // Read as a whole number because PaintNebula uses it as the noise period; a fractional one
    // would not close at the horizontal seam.
    L.scale = float(r.integer("scale", 3, 1, 64));
    L.octaves = r.integer("octaves", 5, 1, 8);
    L.gain = r.number("gain", 0.5f, 0.05f, 0.95f);
    L.warp = r.number("warp", 0.6f, 0.f, 4.f);
    L.contrast = r.number("contrast", 1.4f, 0.1f, 8.f);
    L.band = r.vec2("band", {0.5f, 10.f}, 0.f, 100.f);
    L.seed = uint32_t(r.integer("seed", 0, 0, 1 << 30));
  } else if (type == "stars") {
    L.type = TextureLayer::Type::Stars;
    L.count = r.integer("count", 300, 0, 20000);
    L.sizeRange = r.vec2("size", {0.4f, 1.5f}, 0.1f, 16.f);
    L.brightness = r.vec2("brightness", {0.35f, 1.f}, 0.f, 1.f);
    L.flares = r.number("flares", 0.03f, 0.f, 1.f);
    L.colors = r.colors("colors", 1);
    L.seed = uint32_t(r.integer("seed", 0, 0, 1 << 30));
    if (L.sizeRange.x > L.sizeRange.y) r.error("size", "the minimum is above the maximum");
    if (L.brightness.x > L.brightness.y) r.error("brightness", "the minimum is above the maximum");
  }
  r.finish();
  return r.ok();
}

// Sums octaves of rising frequency and falling weight. The period doubles together with x, so
// every octave still repeats at the same seam. Dividing by the summed weights keeps the result in
// 0..1: with gain 0.5 and three octaves they are 1, 0.5 and 0.25, so norm is 1.75. Needs at least
// one octave, or it divides zero by zero.
float Fbm(float x, float y, int period, int octaves, float gain, uint32_t seed) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * TileNoise(x, y, period, seed + uint32_t(o) * 101u);
    norm += amp;
    amp *= gain;
    x *= 2;
    y *= 2;
    period *= 2;
  }
  return sum / norm;
}

void PaintNebula(FloatImage& img, const TextureLayer& L, uint32_t seed) {
  // Soft shapes: worked out on a half-size grid, then smoothly enlarged.
  const int W = img.width, H = img.height;
  // At least 2 each way, which keeps the division by gh - 1 below from being by zero.
  const int gw = std::max(2, W / 2), gh = std::max(2, H / 2);
  const int period = int(L.scale);
  const float cell = L.scale / float(gw);  // noise units per grid step, same in x and y
  std::vector<float> dens(size_t(gw) * gh);
  // Each slice writes only its own rows of dens, and the call waits for all slices, so the grid is
  // complete before the enlargement reads it.
  ParallelRows(gh, [&](int yb, int ye) {
  for (int y = yb; y < ye; ++y)
    for (int x = 0; x < gw; ++x) {
      float u = x * cell, v = y * cell;
      float wx = 0, wy = 0;
      if (L.warp > 0) {
        // Different shifts and seeds make the two offsets unrelated. A warp of 0.6 gives offsets
        // within 0.3 either way, which at scale 3 moves the lookup by up to 0.9 noise cells.
        wx = (Fbm(u + 3.1f, v + 1.7f, period, 3, 0.5f, seed + 7) - 0.5f) * L.warp;
        wy = (Fbm(u + 8.3f, v + 2.9f, period, 3, 0.5f, seed + 13) - 0.5f) * L.warp;
      }
      // Warping in x keeps the period: the offset itself repeats with the picture.
      float n = Fbm(u + wx * L.scale, v + wy * L.scale, period, L.octaves, L.gain, seed);
      // Stretches about the middle: with contrast 1.4, 0.7 becomes 0.78, and anything below about
      // 0.14 becomes 0.
      n = Clamp01((n - 0.5f) * L.contrast + 0.5f);
      float vy = float(y) / float(gh - 1);
      // A half-height of 10 or more, the default, turns the band off. Otherwise density fades to
      // nothing at the band's edge: for band [0.5, 0.25], vy = 0.625 gives 0.5 and vy = 0.75 gives
      // 0. The small floor covers a half-height of 0, which the parser's range admits.
      float fall = L.band.y >= 10.f ? 1.f : Clamp01(1.f - std::fabs(vy - L.band.x) / std::max(L.band.y, 1e-3f));
      dens[size_t(y) * gw + x] = n * fall * fall * (3 - 2 * fall);
    }
  });
  ParallelRows(H, [&](int yb, int ye) {
  for (int y = yb; y < ye; ++y) {
    float gy = (y + 0.5f) * gh / H - 0.5f;
    int y0 = std::clamp(int(std::floor(gy)), 0, gh - 1), y1 = std::min(y0 + 1, gh - 1);
    float ty = Clamp01(gy - y0);
    for (int x = 0; x < W; ++x) {
      // Maps pixel centres to grid positions. At W = 1024, pixel 0 lands on -0.25, so it blends
      // the last grid column with the first, while rows are clamped at the edges instead.
      float gx = (x + 0.5f) * gw / W - 0.5f;
      int x0 = int(std::floor(gx));
      float tx = gx - x0;
      int xa = (x0 % gw + gw) % gw, xb = (xa + 1) % gw;  // wraps: the texture repeats in x
      float d = Lerp(Lerp(dens[size_t(y0) * gw + xa], dens[size_t(y0) * gw + xb], tx),
                     Lerp(dens[size_t(y1) * gw + xa], dens[size_t(y1) * gw + xb], tx), ty);
      Color c = Gradient(L.colors, d);
      img.blendOver(x, y, c, L.opacity);
    }
  }
  });
}

void PaintStars(FloatImage& img, const TextureLayer& L, uint32_t seed) {
  const int W = img.width, H = img.height;
  // One generator feeds all stars in sequence, so adding, dropping or reordering a draw changes
  // every star after it.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> U(0.f, 1.f);
  for (int i = 0; i < L.count; ++i) {
    float cx = U(rng) * W, cy = U(rng) * H;
    float t = U(rng);
    float r = L.sizeRange.x + (L.sizeRange.y - L.sizeRange.x) * t * t * t;  // mostly small
    float b = L.brightness.x + (L.brightness.y - L.brightness.x) * U(rng);
    // The modulo keeps the index valid should the product round up to the palette's size; an empty
    // palette would divide by zero.
    Color c = L.colors[size_t(U(rng) * L.colors.size()) % L.colors.size()];
    // The draw stands before the size test so that short-circuiting can't skip it and each star
    // uses the same number of draws. Only stars from the upper half of t get flares.
    bool flare = U(rng) < L.flares && t > 0.5f;
    float reach = r * 3.f + (flare ? r * 8.f : 0.f);
    int x0 = int(std::floor(cx - reach)), x1 = int(std::ceil(cx + reach));
    int y0 = std::max(0, int(std::floor(cy - reach))), y1 = std::min(H - 1, int(std::ceil(cy + reach)));
    for (int y = y0; y <= y1; ++y)
      for (int xx = x0; xx <= x1; ++xx) {
        float dx = xx + 0.5f - cx, dy = y + 0.5f - cy;
        float d2 = dx * dx + dy * dy;
        float core = std::exp(-d2 / (2 * r * r * 0.35f));
        float halo = 0.25f * std::exp(-d2 / (2 * r * r * 2.5f));
        float amt = (core + halo) * b;
        if (flare) {
          float w = 0.6f;
          float fx = std::exp(-dy * dy / (w * w)) * std::max(0.f, 1 - std::fabs(dx) / reach);
          float fy = std::exp(-dx * dx / (w * w)) * std::max(0.f, 1 - std::fabs(dy) / reach);
          amt += 0.6f * b * (fx + fy);
        }
        if (amt < 0.004f) continue;
        int x = ((xx % W) + W) % W;  // wraps: the texture repeats in x
        img.addLight(x, y, c, amt * L.opacity);
      }
  }
  // Overlapping stars add up past 1, so values are capped once all are in, before the next layer
  // blends over them.
  for (auto& v : img.px) v = std::min(v, 1.f);
}

}  // namespace

// Only x wraps; y runs on without repeating. With period 3, x = 3.25 falls in cell 3, which wraps
// to 0, and reads the same as x = 0.25. The double modulo also brings negative cells into range.
float TileNoise(float x, float y, int periodX, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  float tx = Fade(x - fx), ty = Fade(y - fy);
  int p = std::max(1, periodX);
  int x0 = ((ix % p) + p) % p, x1 = (x0 + 1) % p;
  auto v = [&](int a, int b) { return float(Hash(a, b, seed) & 0xffffff) / float(0xffffff); };
  return Lerp(Lerp(v(x0, iy), v(x1, iy), tx), Lerp(v(x0, iy + 1), v(x1, iy + 1), tx), ty);
}

// True only if this call added nothing to errors, which may already hold entries from elsewhere.
// On failure `out` can be partly filled.
bool ParseMaterial(const nlohmann::json& doc, MaterialDesc& out, std::vector<std::string>& errors) {
  size_t before = errors.size();
  DocReader r(doc, "", errors);
  if (!r.isObject()) return false;
  out.tint = r.color("tint", Color::White());
  bool hasTex = r.has("texture"), hasSprite = r.has("sprite");
  // Equal means both or neither were given.
  if (hasTex == hasSprite) {
    r.error("", "a material needs exactly one of \"texture\" or \"sprite\"");
    r.raw("texture"), r.raw("sprite");
    return false;
  }
  if (hasSprite) {
    out.sprite = r.string("sprite", "");
    if (!Assets::IsAssetPath(out.sprite)) r.error("sprite", "\"" + out.sprite + "\" is not a sprite name");
    r.finish();
    return r.ok() && errors.size() == before;
  }
  DocReader t(*r.raw("texture"), "texture", errors);
  if (!t.isObject()) return false;
  Vec2 size = t.vec2("size", {0, 0}, 16, 4096);
  if (!t.has("size")) t.error("size", "missing ([width, height] in pixels)");
  out.width = int(size.x);
  out.height = int(size.y);
  out.seed = uint32_t(t.integer("seed", 1, 0, 1 << 30));
  const auto* layers = t.raw("layers");
  if (!layers || !layers->is_array() || layers->empty()) {
    t.error("layers", "expected a non-empty list of layers");
  } else {
    for (size_t i = 0; i < layers->size(); ++i) {
      TextureLayer L;
      if (ParseLayer((*layers)[i], "texture: layers[" + std::to_string(i) + "]", L, errors)) out.layers.push_back(std::move(L));
    }
  }
  t.finish();
  r.finish();
  if (t.ok() && r.ok() && errors.size() == before) {
    // Textures are generated at start-up, pixel by pixel: a bound on the work keeps
    // that short whatever the numbers say.
    const double work = TextureWork(out);
    // Negated so that a NaN estimate would be refused too.
    if (!(work <= kMaxTextureWork))
      t.error("", "takes about " + NumberText(std::round(work)) + " pixel steps to generate, at most " + NumberText(kMaxTextureWork) +
                      " are allowed (a smaller size, fewer or smaller stars, fewer layers or octaves)");
  }
  return t.ok() && r.ok() && errors.size() == before;
}

// Counted in doubles because the largest accepted star layer comes to about 1e10 steps, beyond a
// 32-bit int.
double TextureWork(const MaterialDesc& m) {
  const double w = m.width, h = m.height;
  double sum = 0;
  for (const TextureLayer& L : m.layers) {
    switch (L.type) {
      case TextureLayer::Type::Fill:
      case TextureLayer::Type::Gradient: sum += w * h; break;
      case TextureLayer::Type::Nebula:
        // A noise octave per grid point (and six for the warp), then the enlargement.
        sum += std::max(2.0, std::floor(w / 2)) * std::max(2.0, std::floor(h / 2)) * (L.octaves + (L.warp > 0 ? 6 : 0)) + w * h;
        break;
      case TextureLayer::Type::Stars: {
        // Each star paints the square its glow and flares reach; they are drawn on one
        // thread, where the rest is shared out, so they weigh more.
        const double reach = L.sizeRange.y * 3 + (L.flares > 0 ? L.sizeRange.y * 8 : 0);
        sum += 4 * double(L.count) * (2 * reach + 2) * (2 * reach + 2) + w * h;
        break;
      }
    }
  }
  return sum;
}

Bitmap GenerateTexture(const MaterialDesc& m) {
  FloatImage img(m.width, m.height);
  uint32_t n = 0;
  for (auto& L : m.layers) {
    // The layer's position is part of the seed, so two identical layers come out different, and
    // moving a noise or star layer in the list changes its picture.
    uint32_t seed = m.seed * 7919u + L.seed * 104729u + (++n) * 31u;
    switch (L.type) {
      case TextureLayer::Type::Fill:
      case TextureLayer::Type::Gradient:
        ParallelRows(img.height, [&](int yb, int ye) {
          for (int y = yb; y < ye; ++y) {
            Color c = L.type == TextureLayer::Type::Fill ? L.colors[0]
                                                         : Gradient(L.colors, img.height > 1 ? float(y) / float(img.height - 1) : 0.f);
            for (int x = 0; x < img.width; ++x) img.blendOver(x, y, c, L.opacity);
          }
        });
        break;
      case TextureLayer::Type::Nebula: PaintNebula(img, L, seed); break;
      case TextureLayer::Type::Stars: PaintStars(img, L, seed); break;
    }
  }
  return ToBitmap(img);
}

// Its initialiser does the registering during static initialisation.
const bool kMaterialChecker = Assets::RegisterParser<MaterialDesc>("materials", ParseMaterial);

}  // namespace nh
