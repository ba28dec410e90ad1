#include "platform/sdl/render_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/data/assets.h"
#include "platform/sdl/clip.h"

namespace nh {

SDL_Color ToSdl(Color c) {
  // Clamping comes first because a float outside the range of Uint8 has no defined conversion.
  // Adding 0.5 rounds to nearest, so 0.5 becomes 128.
  auto b = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Raster sizes step by a quarter octave: a sprite is never drawn more than 19%
// smaller than it was rasterised, and a slowly growing sprite does not rasterise
// every frame. The steps are whole pixels, so the step for a size is the step for
// its next whole number, looked up in a table.
int Bucket(float px) {
  static const std::vector<int> table = [] {
    std::vector<int> steps;
    for (int k = 0;; ++k) {
      // The steps run 4, 5, 6, 7, 8, 10, 12, 14, 16, 20 and so on; a size of 100 gets 108 if the
      // limit is above that. The small subtraction keeps a power of two that came out a hair too
      // large from being rounded up to the next pixel.
      int b = int(std::ceil(4.f * std::exp2(float(k) / 4.f) - 1e-3f));
      if (b >= kMaxSpriteRaster) break;
      if (steps.empty() || b > steps.back()) steps.push_back(b);
    }
    steps.push_back(kMaxSpriteRaster);
    std::vector<int> t(kMaxSpriteRaster + 1);
    for (int n = 0; n <= kMaxSpriteRaster; ++n) t[n] = *std::lower_bound(steps.begin(), steps.end(), n);
    return t;
  }();
  // Written as a negated comparison so that NaN also ends here instead of indexing the table.
  if (!(px < float(kMaxSpriteRaster))) return kMaxSpriteRaster;
  return table[size_t(std::max(0.f, std::ceil(px)))];
}

// The caller owns the texture returned; null means an empty bitmap or a texture SDL could not
// create.
SDL_Texture* Upload(SDL_Renderer* r, const Bitmap& bm) {
  if (bm.empty()) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, bm.width, bm.height);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, bm.pixels.data(), bm.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

}  // namespace

RenderBackend::RenderBackend(SDL_Renderer* r, Assets& assets, const std::string& fontPath)
    : r_(r), assets_(assets), atlas_(r, 2048, 3), text_(r, fontPath) {
  text_.beforeUpload = [this] { flush(); };
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r_, &info) == 0) {
    if (info.max_texture_width > 0) maxTex_ = std::min(info.max_texture_width, info.max_texture_height);
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  text_.maxSide = maxTex_;
  text_.tooLarge = [this](const std::string& line) { report(line); };
}

RenderBackend::~RenderBackend() {
  rasters_.reset();  // its worker stops before the textures go
  dropScaledTextures();
  for (auto& [n, m] : materials_)
    if (m.tex) SDL_DestroyTexture(m.tex);
}

void RenderBackend::dropSprite(SpriteTex& t) {
  // A texture that is not its own is an atlas page shared with other sprites, and the atlas
  // destroys it.
  if (t.own && t.tex) SDL_DestroyTexture(t.tex);
  t.tex = nullptr;
}

void RenderBackend::dropScaledTextures() {
  // The queue may refer to textures destroyed below. The parsed shapes and the material textures
  // do not depend on the view's scale and stay.
  flush();
  for (auto& [n, s] : sprites_) {
    for (auto& t : s.sizes) dropSprite(t);
    s.sizes.clear();
    s.last = size_t(-1);
  }
  atlas_.clear();
  text_.clear();
}

// Crops a raster, stores it in the atlas or in a texture of its own, and fills in two sets of
// texture coordinates: t0, s0, t1, s1 span the whole crop with its glow, and u0, v0, u1, v1 span
// just the design box. The left, right, top and bottom edges place the crop relative to a unit box
// centred on the origin.
bool RenderBackend::placeRaster(SpriteTex& t, const SpriteRaster& ras) {
  const Bitmap& bm = ras.image;
  // Margin with next to nothing in it (the faint end of a glow) is cut away: it
  // would cost fill and show nothing. The design box itself always stays, as meshes
  // and the GUI stretch exactly that.
  constexpr uint8_t kVisible = 4;  // of 255
  // The crop starts as the design box and can only grow, so it is not empty even when the picture
  // is fully clear.
  int x0 = ras.padX, y0 = ras.padY, x1 = ras.padX + ras.boxW, y1 = ras.padY + ras.boxH;
  for (int y = 0; y < bm.height; ++y)
    for (int x = 0; x < bm.width; ++x)
      if (bm.at(x, y)[3] > kVisible) {
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
  const int cw = x1 - x0, ch = y1 - y0;
  const uint8_t* first = bm.at(x0, y0);
  Atlas::Slot slot;
  flush();  // a full atlas starts over, which would change pixels already queued
  if (atlas_.add(first, bm.width * 4, cw, ch, &slot)) {
    t.tex = slot.tex;
    t.own = false;
    // Read after the add, as the add itself may have started the atlas over and changed the
    // generation.
    t.generation = atlas_.generation();
    t.t0 = slot.u0, t.s0 = slot.v0, t.t1 = slot.u1, t.s1 = slot.v1;
  } else {
    // The picture found no place in the atlas, so it gets a texture of its own, which atlas
    // generations do not affect.
    Bitmap crop(cw, ch);
    for (int y = 0; y < ch; ++y) std::copy(bm.at(x0, y0 + y), bm.at(x0, y0 + y) + cw * 4, crop.at(0, y));
    t.tex = Upload(r_, crop);
    t.own = t.tex != nullptr;
    t.t0 = t.s0 = 0, t.t1 = t.s1 = 1;
  }
  auto lerp = [](float a, float b, float k) { return a + (b - a) * k; };
  // With padX 10, boxW 40 and a crop from 6 to 54, the box runs from 4/48 to 44/48 of the crop,
  // and the crop's edges lie at -0.6 and 0.6 of the unit box.
  t.u0 = lerp(t.t0, t.t1, float(ras.padX - x0) / cw);
  t.u1 = lerp(t.t0, t.t1, float(ras.padX + ras.boxW - x0) / cw);
  t.v0 = lerp(t.s0, t.s1, float(ras.padY - y0) / ch);
  t.v1 = lerp(t.s0, t.s1, float(ras.padY + ras.boxH - y0) / ch);
  t.left = float(x0 - ras.padX) / ras.boxW - 0.5f;
  t.right = float(x1 - ras.padX) / ras.boxW - 0.5f;
  t.top = 0.5f - float(y0 - ras.padY) / ras.boxH;
  t.bottom = 0.5f - float(y1 - ras.padY) / ras.boxH;
  return t.tex != nullptr;
}

void RenderBackend::report(const std::string& line) {
  // A line is reported once however many frames repeat the problem; looking it up here also adds
  // it as not yet reported.
  if (reported_[line]) return;
  reported_[line] = true;
  if (errorSink) errorSink(line);
  else std::fprintf(stderr, "error: %s\n", line.c_str());
}

RenderBackend::SpriteAsset* RenderBackend::sprite(const std::string& name) {
  // Most lookups come from the same components frame after frame: their name
  // strings stay where they are, so their address finds the asset without hashing.
  AddressSlot& slot = byAddress_[(reinterpret_cast<uintptr_t>(&name) >> 4) % byAddress_.size()];
  // The name is compared too, because another string can come to live at the same address. The
  // slot keeps a pointer into sprites_, so an entry there must not be erased while a slot can
  // still return it.
  if (slot.address == &name && slot.name == name) return slot.asset;
  SpriteAsset* a = spriteByName(name);
  slot = {&name, name, a};
  return a;
}

namespace {
// Marks a sprite's white variant in the sprite table; no asset name holds it.
constexpr const char* kWhiteSuffix = "\x01white";
}  // namespace

RenderBackend::SpriteAsset* RenderBackend::silhouette(const std::string& name) {
  const std::string key = name + kWhiteSuffix;  // a few flashes a frame
  auto it = sprites_.find(key);
  if (it != sprites_.end()) return it->second.ok ? &it->second : nullptr;
  // The entry is stored even if the base sprite is broken, so later lookups end at the table. It
  // copies the shape and keeps its own list of sizes, apart from the coloured ones.
  SpriteAsset a;
  if (SpriteAsset* base = spriteByName(name)) {
    a.ok = true;
    a.white = true;
    a.shape = base->shape;
  }
  it = sprites_.emplace(key, std::move(a)).first;
  return it->second.ok ? &it->second : nullptr;
}

SpriteRaster RenderBackend::rasterOf(const SpriteAsset& s, int bw, int bh) const {
  SpriteRaster r = RasteriseSprite(s.shape, bw, bh);
  // Alpha is left alone, so the outline and soft edges stay and the item's colour alone sets the
  // hue.
  if (s.white)
    for (size_t i = 0; i + 3 < r.image.pixels.size(); i += 4) r.image.pixels[i] = r.image.pixels[i + 1] = r.image.pixels[i + 2] = 255;
  return r;
}

RenderBackend::SpriteAsset* RenderBackend::spriteByName(const std::string& name) {
  auto it = sprites_.find(name);
  if (it == sprites_.end()) {
    SpriteAsset a;
    std::string err;
    const json* doc = Assets::IsAssetPath(name) ? assets_.document("sprites/" + name + ".json", &err) : nullptr;
    if (!doc) {
      report("sprite " + name + ": " + (err.empty() ? "not a sprite name" : err));
    } else {
      std::vector<std::string> errors;
      a.ok = ParseVectorSprite(*doc, a.shape, errors);
      if (!a.ok) report("sprite " + name + ": " + (errors.empty() ? "broken" : errors.front()));
    }
    // A failed load is stored as well, with ok false, so the document is not asked for again on
    // each draw.
    it = sprites_.emplace(name, std::move(a)).first;
  }
  return it->second.ok ? &it->second : nullptr;
}

const RenderBackend::SpriteTex* RenderBackend::spriteAt(SpriteAsset& s, float pw, float ph, bool standIn) {
  int bw = Bucket(pw), bh = Bucket(ph);
  if (s.last < s.sizes.size()) {  // the same size as last time: the common case
    SpriteTex& t = s.sizes[s.last];
    if (t.bw == bw && t.bh == bh && (t.own || t.generation == atlas_.generation())) {
      t.used = frame_;
      return t.tex ? &t : nullptr;
    }
  }
  for (size_t i = 0; i < s.sizes.size(); ++i) {
    SpriteTex& t = s.sizes[i];
    if (t.bw == bw && t.bh == bh) {
      t.used = frame_;
      if (t.tex && !t.own && t.generation != atlas_.generation()) {
        // The atlas started over: this size is rasterised again.
        t.tex = nullptr;
        const SpriteRaster r = rasterOf(s, bw, bh);
        stats_.rasterPixels += long(r.image.width) * r.image.height;
        placeRaster(t, r);
      }
      s.last = i;
      return t.tex ? &t : nullptr;
    }
  }
  const bool ahead = rastersOnWorker && standIn;
  // On the worker, or over this frame's rasterising budget (a sprite growing through
  // many sizes, a crowd of new ones): the nearest size there is stands in until a
  // later frame.
  if ((ahead || (rasterBudgetMs > 0 && rasterMsThisFrame_ >= rasterBudgetMs)) && !s.sizes.empty()) {
    SpriteTex* best = nullptr;
    float bestErr = 1e30f;
    for (auto& c : s.sizes) {
      if (!c.tex || (!c.own && c.generation != atlas_.generation())) continue;
      float err = std::fabs(std::log(float(c.bw) / bw)) + std::fabs(std::log(float(c.bh) / bh));
      if (err < bestErr) bestErr = err, best = &c;
    }
    if (best) {
      if (ahead) rasterAhead(s, bw, bh);
      best->used = frame_;
      return best;
    }
  }
  if (ahead && bw * bh > kStandInArea) {
    // A large sprite's first frame: a small picture of it now, the size asked for
    // from the worker a frame or two later.
    rasterAhead(s, bw, bh);
    const float k = std::sqrt(float(kStandInArea) / float(bw * bh));
    return makeSize(s, Bucket(float(bw) * k), Bucket(float(bh) * k));
  }
  return makeSize(s, bw, bh);
}

const RenderBackend::SpriteTex* RenderBackend::makeSize(SpriteAsset& s, int bw, int bh) {
  for (size_t i = 0; i < s.sizes.size(); ++i)
    if (s.sizes[i].bw == bw && s.sizes[i].bh == bh && s.sizes[i].tex && (s.sizes[i].own || s.sizes[i].generation == atlas_.generation())) {
      s.sizes[i].used = frame_;
      return &s.sizes[i];
    }
  const Uint64 t0 = SDL_GetPerformanceCounter();
  SpriteTex t;
  t.bw = bw;
  t.bh = bh;
  t.used = frame_;
  const SpriteRaster r = rasterOf(s, bw, bh);
  stats_.rasterPixels += long(r.image.width) * r.image.height;
  placeRaster(t, r);
  rasterMsThisFrame_ += float(double(SDL_GetPerformanceCounter() - t0) * 1000.0 / double(SDL_GetPerformanceFrequency()));
  std::erase_if(s.sizes, [&](SpriteTex& o) {
    if (o.bw != bw || o.bh != bh) return false;
    dropSprite(o);  // a stale copy the atlas lost
    return true;
  });
  s.sizes.push_back(t);
  s.last = s.sizes.size() - 1;
  return s.sizes.back().tex ? &s.sizes.back() : nullptr;
}

void RenderBackend::rasterAhead(SpriteAsset& s, int bw, int bh) {
  if (!ahead_.emplace(&s, bw, bh).second) return;  // already asked for
  if (!rasters_) rasters_ = std::make_unique<RasterPrep>();
  rasters_->submit(&s, bw, bh, [shape = s.shape, white = s.white, bw, bh] {
    SpriteRaster r = RasteriseSprite(shape, bw, bh);
    if (white)
      for (size_t i = 0; i + 3 < r.image.pixels.size(); i += 4) r.image.pixels[i] = r.image.pixels[i + 1] = r.image.pixels[i + 2] = 255;
    return r;
  });
}

void RenderBackend::placeAheadRasters() {
  if (!rasters_) return;
  for (RasterPrep::Done& d : rasters_->takeDone()) {
    ahead_.erase({static_cast<const SpriteAsset*>(d.owner), d.bw, d.bh});
    // The sprite table only ever grows, so its entries stay where they are.
    SpriteAsset& s = *static_cast<SpriteAsset*>(const_cast<void*>(d.owner));
    const auto same = [&](const SpriteTex& t) { return t.bw == d.bw && t.bh == d.bh; };
    if (std::any_of(s.sizes.begin(), s.sizes.end(), [&](const SpriteTex& t) { return same(t) && t.tex && (t.own || t.generation == atlas_.generation()); }))
      continue;  // made here meanwhile
    std::erase_if(s.sizes, [&](SpriteTex& t) {
      if (!same(t)) return false;
      dropSprite(t);
      return true;
    });
    SpriteTex t;
    t.bw = d.bw;
    t.bh = d.bh;
    t.used = frame_;
    placeRaster(t, d.raster);
    s.sizes.push_back(t);
    s.last = size_t(-1);
  }
}

void RenderBackend::finishRasters() {
  if (rasters_) rasters_->finish();
  placeAheadRasters();
}

RenderBackend::MaterialAsset* RenderBackend::material(const std::string& name) {
  auto it = materials_.find(name);
  if (it == materials_.end()) {
    MaterialAsset m;
    std::string err;
    const json* doc = Assets::IsAssetPath(name) ? assets_.document("materials/" + name + ".json", &err) : nullptr;
    if (!doc) {
      report("material " + name + ": " + (err.empty() ? "not a material name" : err));
    } else {
      std::vector<std::string> errors;
      m.ok = ParseMaterial(*doc, m.desc, errors);
      if (!m.ok) report("material " + name + ": " + (errors.empty() ? "broken" : errors.front()));
      if (m.ok && m.desc.generated()) {
        if (m.desc.width > maxTex_ || m.desc.height > maxTex_) {
          report("material " + name + ": texture larger than this display allows (" + std::to_string(maxTex_) + ")");
          m.ok = false;
        } else {
          std::optional<TexturePrep::Prepared> made = prep_ ? prep_->take(name) : std::nullopt;
          if (!made) {
            made.emplace();
            made->image = GenerateTexture(m.desc);
            made->coverage = Coverage(made->image, kCoverageCell);
          }
          m.coverage = std::move(made->coverage);
          m.sparse = m.coverage.fraction() < 0.75f;
          m.tex = Upload(r_, made->image);
          m.ok = m.tex != nullptr;
        }
      } else if (m.ok && !sprite(m.desc.sprite)) {
        m.ok = false;
      }
    }
    it = materials_.emplace(name, std::move(m)).first;
  }
  return it->second.ok ? &it->second : nullptr;
}

bool RenderBackend::generatedDesc(const std::string& name, MaterialDesc& desc) {
  std::string err;
  const json* doc = Assets::IsAssetPath(name) ? assets_.document("materials/" + name + ".json", &err) : nullptr;
  std::vector<std::string> errors;
  // What does not parse or fit is left to material(), which reports it.
  return doc && ParseMaterial(*doc, desc, errors) && desc.generated() && desc.width <= maxTex_ && desc.height <= maxTex_;
}

void RenderBackend::prepareMaterials() {
  if (prep_) return;
#ifdef __EMSCRIPTEN__
  return;  // no worker in a page: each background is made when first drawn
#endif
  std::vector<std::pair<std::string, MaterialDesc>> work;
  for (const std::string& name : assets_.list("materials", true)) {
    MaterialDesc desc;
    if (!materials_.count(name) && generatedDesc(name, desc)) work.emplace_back(name, std::move(desc));
  }
  prep_ = std::make_unique<TexturePrep>(kCoverageCell);
  prep_->start(std::move(work));
}

void RenderBackend::addMaterial(const std::string& name, TexturePrep::Prepared made) {
  MaterialAsset m;
  m.desc = std::move(made.desc);
  m.coverage = std::move(made.coverage);
  m.sparse = m.coverage.fraction() < 0.75f;
  m.tex = Upload(r_, made.image);
  m.ok = m.tex != nullptr;
  materials_.emplace(name, std::move(m));
}

void RenderBackend::makeMaterials(const DrawList& list) {
  // A scene's first frame asks for several new backgrounds at once: those the worker
  // has not made are made side by side rather than one after another.
  std::vector<std::pair<std::string, MaterialDesc>> wanted;
  for (const DrawItem& it : list.items) {
    if (it.kind != DrawKind::Mesh || !it.name || materials_.count(*it.name)) continue;
    if (std::any_of(wanted.begin(), wanted.end(), [&](auto& w) { return w.first == *it.name; })) continue;
    MaterialDesc desc;
    if (generatedDesc(*it.name, desc)) wanted.emplace_back(*it.name, std::move(desc));
  }
  if (wanted.size() < 2) return;  // one is made where it is drawn
#ifdef __EMSCRIPTEN__
  for (auto& [name, desc] : wanted) {  // a page without threads: one after another
    TexturePrep::Prepared p;
    p.desc = desc;
    p.image = GenerateTexture(desc);
    p.coverage = Coverage(p.image, kCoverageCell);
    addMaterial(name, std::move(p));
  }
  return;
#endif
  std::vector<std::optional<TexturePrep::Prepared>> made(wanted.size());
  std::vector<std::thread> makers;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (prep_ && (made[i] = prep_->take(wanted[i].first))) continue;
    makers.emplace_back([&, i] {
      made[i].emplace();
      made[i]->desc = wanted[i].second;
      made[i]->image = GenerateTexture(wanted[i].second);
      made[i]->coverage = Coverage(made[i]->image, kCoverageCell);
    });
  }
  for (auto& t : makers) t.join();
  for (size_t i = 0; i < wanted.size(); ++i) addMaterial(wanted[i].first, std::move(*made[i]));
}

void RenderBackend::uploadPrepared() {
  if (!prep_) return;
  auto made = prep_->takeMade();
  if (made && !materials_.count(made->first)) addMaterial(made->first, std::move(made->second));
}

void RenderBackend::worldToPx(float x, float y, float* out) const {
  out[0] = view_.x + view_.w * 0.5f + x * ppu_;
  // Minus, because world y points up and pixel rows run down. With a 1280 x 720 view at the origin
  // and 72 pixels per unit, (1, 1) lands on (712, 288).
  out[1] = view_.y + view_.h * 0.5f - y * ppu_;
}

void RenderBackend::flush() {
  if (geo_.nv == 0) return;
  if (batchTex_) {
    // Set for each batch, because the blend mode belongs to the texture and batches sharing an
    // atlas page may differ in it.
    SDL_SetTextureBlendMode(batchTex_, batchOpaque_                    ? SDL_BLENDMODE_NONE
                                       : batchBlend_ == Blend::Additive ? SDL_BLENDMODE_ADD
                                                                        : SDL_BLENDMODE_BLEND);
  } else {
    SDL_SetRenderDrawBlendMode(r_, batchBlend_ == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  }
  SDL_RenderGeometry(r_, batchTex_, geo_.verts.data(), geo_.nv, geo_.idx.data(), geo_.ni);
  geo_.nv = geo_.ni = 0;
  ++stats_.batches;
}

void RenderBackend::submit() {
  flush();
  // SDL keeps a command queue of its own, which this sends on to the driver.
  SDL_RenderFlush(r_);
}

void RenderBackend::setBatch(SDL_Texture* t, Blend b, bool opaque) {
  opaque = opaque && t;
  if (t != batchTex_ || b != batchBlend_ || opaque != batchOpaque_) {
    flush();
    batchTex_ = t;
    batchBlend_ = b;
    batchOpaque_ = opaque;
    batchTexW_ = batchTexH_ = 0;
    if (t && software_) SDL_QueryTexture(t, nullptr, nullptr, &batchTexW_, &batchTexH_);
  }
}

void RenderBackend::quad(const float* xy, const float* uv, SDL_Color c) {
  if (geo_.nv >= kSubmitVerts) submit();
  // A corner at infinity or NaN would pass the tests below.
  float sum = 0;
  for (int i = 0; i < 8; ++i) sum += xy[i] + uv[i];
  if (!std::isfinite(sum)) return;
  float lo[2] = {xy[0], xy[1]}, hi[2] = {xy[0], xy[1]};
  for (int i = 1; i < 4; ++i)
    for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], xy[2 * i + a]), hi[a] = std::max(hi[a], xy[2 * i + a]);
  if (hi[0] <= clipLo_[0] || lo[0] >= clipHi_[0] || hi[1] <= clipLo_[1] || lo[1] >= clipHi_[1]) return;
  if (lo[0] < clipLo_[0] || hi[0] > clipHi_[0] || lo[1] < clipLo_[1] || hi[1] > clipHi_[1]) {
    clippedQuad(xy, uv, c);
    return;
  }
  if (software_) {
    ClipVertex p[4];
    for (int i = 0; i < 4; ++i) p[i] = {xy[2 * i], xy[2 * i + 1], uv[2 * i], uv[2 * i + 1]};
    polygon(p, 4, c);
    return;
  }
  const int b = geo_.nv;
  SDL_Vertex* v = geo_.addVerts(4);
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{xy[2 * i], xy[2 * i + 1]}, c, {uv[2 * i], uv[2 * i + 1]}};
  int* k = geo_.addIdx(6);
  k[0] = b, k[1] = b + 1, k[2] = b + 2, k[3] = b, k[4] = b + 2, k[5] = b + 3;
}

// A quad reaching past the view is cut to it. Nothing outside shows (the view is
// also the clip rectangle), and a software GL driver sends every batch holding one
// vertex outside its viewport down a slow clipping path.
void RenderBackend::clippedQuad(const float* xy, const float* uv, SDL_Color c) {
  ClipVertex poly[8];
  const int n = ClipQuad(xy, uv, clipLo_, clipHi_, poly);
  if (n >= 3) polygon(poly, n, c);
}

namespace {
// The corner an upright rectangle's fan must start from for SDL's software renderer
// to copy a rectangle of the texture rather than draw two triangles (it takes the
// diagonal from the top-left corner only): -1 when the polygon is not such a
// rectangle, the picture upright and unmirrored in it.
int CopyCorner(const ClipVertex* p, int n) {
  if (n != 4) return -1;
  const bool across = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x;
  const bool down = p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y;
  if (!across && !down) return -1;
  int first = 0;
  for (int i = 0; i < 4; ++i) {
    if (p[i].x < p[first].x || (p[i].x == p[first].x && p[i].y < p[first].y)) first = i;
    for (int j = 0; j < 4; ++j) {
      if (p[i].x < p[j].x && !(p[i].u < p[j].u)) return -1;
      if (p[i].y < p[j].y && !(p[i].v < p[j].v)) return -1;
      if (p[i].x == p[j].x && p[i].u != p[j].u) return -1;
      if (p[i].y == p[j].y && p[i].v != p[j].v) return -1;
    }
  }
  return first;
}
}  // namespace

bool RenderBackend::beyondSoftwareTriangle(const ClipVertex* p, int n) const {
  float area2 = 0, texel = 0, lo[2] = {p[0].x, p[0].y}, hi[2] = {p[0].x, p[0].y};
  for (int i = 0; i < n; ++i) {
    const ClipVertex &a = p[i], &b = p[(i + 1) % n];
    area2 += a.x * b.y - b.x * a.y;
    texel = std::max({texel, std::fabs(a.u) * float(batchTexW_), std::fabs(a.v) * float(batchTexH_)});
    lo[0] = std::min(lo[0], a.x), lo[1] = std::min(lo[1], a.y), hi[0] = std::max(hi[0], a.x), hi[1] = std::max(hi[1], a.y);
  }
  // Its fixed point has one bit under the pixel: the cross product it keeps is four
  // times twice the area, and that times a texel coordinate must stay in 32 bits
  // (here with a bit to spare for its rounding). Edge steps are products of two
  // spans, which stay within that too.
  constexpr float kLimit = float(1 << 30);
  const float span = std::max(hi[0] - lo[0], hi[1] - lo[1]);
  return (texel + 1) * 4.f * std::fabs(area2) >= kLimit || span >= kMaxSoftwareSpan;
}

void RenderBackend::polygon(const ClipVertex* p, int n, SDL_Color c, int depth) {
  // SDL's software renderer works out a triangle's texture coordinates in 32-bit
  // integers, which overflow for a large triangle far into a large texture: it then
  // reads far outside the texture and crashes. Such a polygon is drawn in pieces
  // small enough for it, or as the upright rectangle it copies instead.
  int first = 0;
  if (software_ && depth < 16 && beyondSoftwareTriangle(p, n) && (first = CopyCorner(p, n)) < 0) {
    first = 0;
    float lo[2] = {p[0].x, p[0].y}, hi[2] = {p[0].x, p[0].y};
    for (int i = 1; i < n; ++i)
      lo[0] = std::min(lo[0], p[i].x), lo[1] = std::min(lo[1], p[i].y), hi[0] = std::max(hi[0], p[i].x), hi[1] = std::max(hi[1], p[i].y);
    const int axis = hi[1] - lo[1] > hi[0] - lo[0] ? 1 : 0;
    // Cut on a whole pixel: SDL drops the fraction of each corner, and pieces that
    // share an edge there cover each pixel along it once, with no seam.
    float mid = std::floor(0.5f * (lo[axis] + hi[axis]));
    if (!(mid > lo[axis] && mid < hi[axis])) mid = 0.5f * (lo[axis] + hi[axis]);
    ClipVertex piece[kMaxClipIn + 4];
    for (int half = 0; half < 2; ++half) {
      float a[2] = {lo[0], lo[1]}, b[2] = {hi[0], hi[1]};
      (half ? a : b)[axis] = mid;
      const int m = ClipPolygon(p, n, a, b, piece);
      if (m >= 3) polygon(piece, m, c, depth + 1);
    }
    return;
  }
  const int base = geo_.nv;
  SDL_Vertex* v = geo_.addVerts(n);
  for (int i = 0; i < n; ++i) {
    const ClipVertex& q = p[(first + i) % n];
    v[i] = SDL_Vertex{{q.x, q.y}, c, {q.u, q.v}};
  }
  int* k = geo_.addIdx(3 * (n - 2));
  for (int i = 1; i + 1 < n; ++i, k += 3) k[0] = base, k[1] = base + i, k[2] = base + i + 1;
}

namespace {
// Corners of a rectangle in the unit box's coordinates, clockwise from top-left.
void Corners(const DrawItem& it, float left, float right, float top, float bottom, float* w) {
  const float lx[4] = {left, right, right, left};
  const float ly[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    // The box's x axis maps to (a, b) and its y axis to (c, d), with (tx, ty) as the centre.
    w[2 * i] = it.a * lx[i] + it.c * ly[i] + it.tx;
    w[2 * i + 1] = it.b * lx[i] + it.d * ly[i] + it.ty;
  }
}
}  // namespace

const RenderBackend::SpriteTex* RenderBackend::spriteOf(const DrawItem& it, SpriteAsset& s) {
  float pw = std::sqrt(it.a * it.a + it.b * it.b) * ppu_, ph = std::sqrt(it.c * it.c + it.d * it.d) * ppu_;
  if (pw < 0.5f || ph < 0.5f) return nullptr;
  return spriteAt(s, pw, ph);
}

void RenderBackend::makeAhead(const std::vector<DrawItem>& items) {
  // New pictures go into the atlases before anything of this frame is drawn: written
  // between two batches, a page the driver is still drawing from makes it wait.
  for (const DrawItem& it : items) {
    if (it.kind == DrawKind::Sprite && it.name) {
      if (SpriteAsset* s = it.silhouette ? silhouette(*it.name) : sprite(*it.name)) spriteOf(it, *s);
    } else if (it.kind == DrawKind::Text && it.text) {
      textOf(it);
    }
  }
}

void RenderBackend::drawSpriteItem(const DrawItem& it, SpriteAsset& s) {
  const SpriteTex* t = spriteOf(it, s);
  if (!t) return;
  float w[8], px[8];
  Corners(it, t->left, t->right, t->top, t->bottom, w);
  for (int i = 0; i < 4; ++i) worldToPx(w[2 * i], w[2 * i + 1], px + 2 * i);
  const float uv[8] = {t->t0, t->s0, t->t1, t->s0, t->t1, t->s1, t->t0, t->s1};
  setBatch(t->tex, it.blend);
  quad(px, uv, ToSdl(it.color));
}

void RenderBackend::drawMesh(const DrawItem& it) {
  MaterialAsset* m = material(*it.name);
  if (!m) return;
  SDL_Texture* tex = m->tex;
  float tu0 = 0, tu1 = 1, tv0 = 0, tv1 = 1;
  if (!m->desc.generated()) {
    SpriteAsset* s = sprite(m->desc.sprite);
    if (!s) return;
    float pw = std::sqrt(it.a * it.a + it.b * it.b) * ppu_ / std::max(0.01f, std::fabs(it.uvRepeat.x));
    float ph = std::sqrt(it.c * it.c + it.d * it.d) * ppu_ / std::max(0.01f, std::fabs(it.uvRepeat.y));
    const SpriteTex* t = spriteAt(*s, pw, ph, false);
    if (!t) return;
    tex = t->tex;
    tu0 = t->u0, tu1 = t->u1, tv0 = t->v0, tv1 = t->v1;
  }
  if (!tex) return;
  const Color tint = Mul(it.color, m->desc.tint);
  SDL_Color col = ToSdl(tint);
  const bool opaque = fillShortcuts && m->coverage.opaque() && it.blend == Blend::Alpha && col.a == 255;
  // Runs only for a quad square to the screen: a turned one cut into runs can cover a
  // few seam pixels otherwise than the whole quad would.
  const bool sparse = fillShortcuts && m->sparse && it.b == 0 && it.c == 0;
  setBatch(tex, it.blend, opaque);
  stats_.meshesByCells += sparse;
  stats_.meshesCopied += opaque;
  // Texture coordinates past an edge would clamp, so the quad is cut where the
  // picture repeats and each piece shows its own stretch of it.
  auto cuts = [](float off, float rep, std::vector<float>& s) {
    rep = std::clamp(rep, -64.f, 64.f);
    if (std::fabs(rep) < 1e-4f) rep = 1e-4f;
    s.assign({0.f});
    float u0 = off, u1 = off + rep;
    for (float k = std::floor(std::min(u0, u1)) + 1; k < std::max(u0, u1); k += 1) s.push_back((k - u0) / rep);
    s.push_back(1.f);
    std::sort(s.begin(), s.end());
    return rep;
  };
  static thread_local std::vector<float> xs, ys;
  float rx = cuts(it.uvOffset.x, it.uvRepeat.x, xs);
  float ry = cuts(it.uvOffset.y, it.uvRepeat.y, ys);
  // The part of the mesh from s0 to s1 across and t0 to t1 up (0..1), showing the
  // picture from u0 to u1 and v0 to v1 (0..1, v up).
  auto emit = [&](float s0, float s1, float t0, float t1, float u0, float u1, float v0, float v1) {
    const float lx[4] = {s0 - 0.5f, s1 - 0.5f, s1 - 0.5f, s0 - 0.5f};
    const float ly[4] = {t1 - 0.5f, t1 - 0.5f, t0 - 0.5f, t0 - 0.5f};
    const float uu[4] = {u0, u1, u1, u0};
    const float vv[4] = {v1, v1, v0, v0};
    float px[8], uv[8];
    for (int k = 0; k < 4; ++k) {
      worldToPx(it.a * lx[k] + it.c * ly[k] + it.tx, it.b * lx[k] + it.d * ly[k] + it.ty, px + 2 * k);
      uv[2 * k] = tu0 + (tu1 - tu0) * std::clamp(uu[k], 0.f, 1.f);
      uv[2 * k + 1] = tv0 + (tv1 - tv0) * (1.f - std::clamp(vv[k], 0.f, 1.f));  // rows run top down
    }
    quad(px, uv, col);
  };
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    float s0 = xs[i], s1 = xs[i + 1];
    float um = it.uvOffset.x + rx * 0.5f * (s0 + s1), base = std::floor(um);
    float a0 = it.uvOffset.x + rx * s0 - base, a1 = it.uvOffset.x + rx * s1 - base;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
      float t0 = ys[j], t1 = ys[j + 1];  // from the bottom up
      float vm = it.uvOffset.y + ry * 0.5f * (t0 + t1), vb = std::floor(vm);
      float b0 = it.uvOffset.y + ry * t0 - vb, b1 = it.uvOffset.y + ry * t1 - vb;
      if (!sparse || a0 == a1 || b0 == b1) {
        emit(s0, s1, t0, t1, a0, a1, b0, b1);
        continue;
      }
      // A mostly clear picture: only its covered runs, each mapped as the whole
      // piece would map it, so the pixels drawn are the same.
      const float ua = std::clamp(a0, 0.f, 1.f), ub = std::clamp(a1, 0.f, 1.f);
      const float va = std::clamp(b0, 0.f, 1.f), vb1 = std::clamp(b1, 0.f, 1.f);
      auto sAt = [&](float u) { return u == ua ? s0 : u == ub ? s1 : s0 + (u - a0) * (s1 - s0) / (a1 - a0); };
      auto tAt = [&](float v) { return v == va ? t0 : v == vb1 ? t1 : t0 + (v - b0) * (t1 - t0) / (b1 - b0); };
      m->coverage.forEachRun(ua, ub, 1.f - vb1, 1.f - va, [&](float x0, float x1, float y0, float y1) {
        // x runs along u; y runs down the picture, so v = 1 - y.
        const float u0 = x0, u1 = x1, v0 = 1.f - y1, v1 = 1.f - y0;
        float sa = sAt(u0), sb = sAt(u1), ta = tAt(v0), tb = tAt(v1);
        if (sb < sa) std::swap(sa, sb);
        if (tb < ta) std::swap(ta, tb);
        emit(sa, sb, ta, tb, a1 >= a0 ? u0 : u1, a1 >= a0 ? u1 : u0, b1 >= b0 ? v0 : v1, b1 >= b0 ? v1 : v0);
      });
    }
  }
}

const TextCache::Entry* RenderBackend::textOf(const DrawItem& it) {
  int px = int(std::lround(it.fontSize * ppu_));
  if (px < 3) return nullptr;
  const int wrap = int(std::sqrt(it.a * it.a + it.b * it.b) * ppu_);
  const int align = it.align == TextAlign::Left ? 0 : it.align == TextAlign::Right ? 2 : 1;
  return text_.get(*it.text, px, wrap > 8 ? wrap : 0, align);
}

void RenderBackend::drawText(const DrawItem& it) {
  const TextCache::Entry* e = textOf(it);
  if (!e) return;
  float rectW = std::sqrt(it.a * it.a + it.b * it.b) * ppu_;
  int align = it.align == TextAlign::Left ? 0 : it.align == TextAlign::Right ? 2 : 1;
  float c[2];
  worldToPx(it.tx, it.ty, c);
  float left = align == 0 ? c[0] - rectW * 0.5f : align == 2 ? c[0] + rectW * 0.5f - e->w : c[0] - e->w * 0.5f;
  float top = c[1] - e->h * 0.5f;
  left = std::round(left);
  top = std::round(top);
  const float xy[8] = {left, top, left + e->w, top, left + e->w, top + e->h, left, top + e->h};
  const float uv[8] = {e->u0, e->v0, e->u1, e->v0, e->u1, e->v1, e->u0, e->v1};
  setBatch(e->tex, it.blend);
  quad(xy, uv, ToSdl(it.color));
}

void RenderBackend::drawGui(const DrawList& list, float outW, float outH) {
  if (list.gui.empty()) return;
  float sx = list.screenW > 0 ? view_.w / list.screenW : 1.f, sy = list.screenH > 0 ? view_.h / list.screenH : 1.f;
  static const float uvFull[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  // The GUI reaches over the letterbox bars: the whole output is its clip.
  flush();
  SDL_RenderSetClipRect(r_, nullptr);
  const float lo[2] = {clipLo_[0], clipLo_[1]}, hi[2] = {clipHi_[0], clipHi_[1]};
  clipLo_[0] = clipLo_[1] = 0;
  clipHi_[0] = outW, clipHi_[1] = outH;
  for (const GuiItem& g : list.gui) {
    float x0 = view_.x + g.rect.x * sx, y0 = view_.y + g.rect.y * sy;
    float x1 = x0 + g.rect.w * sx, y1 = y0 + g.rect.h * sy;
    // An edge on the view's edge (or past it) goes on to the window's.
    if (g.rect.x <= 0) x0 = std::min(x0, 0.f);
    if (g.rect.y <= 0) y0 = std::min(y0, 0.f);
    if (g.rect.x + g.rect.w >= list.screenW) x1 = std::max(x1, outW);
    if (g.rect.y + g.rect.h >= list.screenH) y1 = std::max(y1, outH);
    const float xy[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    SDL_Texture* tex = nullptr;
    float uv[8];
    std::copy(uvFull, uvFull + 8, uv);
    Color col = g.color;
    if (g.texture) {
      std::string mat;
      if (assets_.assetExists(FieldKind::Material, *g.texture)) {
        if (MaterialAsset* m = material(*g.texture)) {
          col = Mul(col, m->desc.tint);
          if (m->desc.generated()) tex = m->tex;
          else if (SpriteAsset* s = sprite(m->desc.sprite))
            if (const SpriteTex* t = spriteAt(*s, x1 - x0, y1 - y0, false)) {
              tex = t->tex;
              const float u[8] = {t->u0, t->v0, t->u1, t->v0, t->u1, t->v1, t->u0, t->v1};
              std::copy(u, u + 8, uv);
            }
        }
      } else if (SpriteAsset* s = sprite(*g.texture)) {
        if (const SpriteTex* t = spriteAt(*s, x1 - x0, y1 - y0)) {
          tex = t->tex;
          const float u[8] = {t->u0, t->v0, t->u1, t->v0, t->u1, t->v1, t->u0, t->v1};
          std::copy(u, u + 8, uv);
        }
      }
      if (!tex) continue;
    }
    setBatch(tex, Blend::Alpha);
    quad(xy, uv, ToSdl(col));
  }
  flush();
  clipLo_[0] = lo[0], clipLo_[1] = lo[1], clipHi_[0] = hi[0], clipHi_[1] = hi[1];
}

void RenderBackend::drawItem(const DrawItem& it) {
  switch (it.kind) {
    case DrawKind::Sprite:
      if (SpriteAsset* s = it.silhouette ? silhouette(*it.name) : sprite(*it.name)) drawSpriteItem(it, *s);
      break;
    case DrawKind::Rect: {
      float w[8], px[8];
      Corners(it, -0.5f, 0.5f, 0.5f, -0.5f, w);
      for (int i = 0; i < 4; ++i) worldToPx(w[2 * i], w[2 * i + 1], px + 2 * i);
      static const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
      setBatch(nullptr, it.blend);
      quad(px, uv, ToSdl(it.color));
      break;
    }
    case DrawKind::Mesh: drawMesh(it); break;
    case DrawKind::Text: drawText(it); break;
  }
}

void RenderBackend::drawTopmost(const DrawList& list, float outW, float outH) {
  if (list.topmost.empty()) return;
  // Over everything, bars included.
  flush();
  SDL_RenderSetClipRect(r_, nullptr);
  clipLo_[0] = clipLo_[1] = 0;
  clipHi_[0] = outW, clipHi_[1] = outH;
  for (const DrawItem& it : list.topmost) drawItem(it);
  flush();
}

void RenderBackend::widenClip(const DrawList& list, int outW) {
  flush();
  // For a 1280 x 720 view centred in a 1600 x 720 window at 72 pixels per unit, a half width of
  // 11.11 gives about 800 pixels, which reaches both window edges. The vertical limits stay the
  // view's.
  const float half = list.overlayHalf.x * ppu_;
  const float cx = view_.x + view_.w * 0.5f;
  const float x0 = std::max(0.f, cx - half), x1 = std::min(float(outW), cx + half);
  clipLo_[0] = x0 + 0.01f;
  clipHi_[0] = x1 - 0.01f;
  SDL_Rect clip{int(std::lround(x0)), int(std::lround(view_.y)), int(std::lround(x1 - x0)), int(std::lround(view_.h))};
  SDL_RenderSetClipRect(r_, &clip);
}

void RenderBackend::viewClip(const SDL_Rect& clip) {
  flush();
  clipLo_[0] = view_.x + 0.01f;
  clipHi_[0] = view_.x + view_.w - 0.01f;
  SDL_RenderSetClipRect(r_, &clip);
}

void RenderBackend::draw(const DrawList& list, const Letterbox& view) {
  ++frame_;
  stats_ = {};
  rasterMsThisFrame_ = 0;
  if (std::fabs(view.h - lastViewH_) > 0.5f) {
    if (lastViewH_ > 0) dropScaledTextures();
    lastViewH_ = view.h;
  }
  view_ = view;
  makeMaterials(list);
  // Pixel centres on the view's edges stay covered; a corner exactly on the viewport's
  // edge could round to just outside it.
  clipLo_[0] = view.x + 0.01f, clipLo_[1] = view.y + 0.01f;
  clipHi_[0] = view.x + view.w - 0.01f, clipHi_[1] = view.y + view.h - 0.01f;
  ppu_ = view.h / (2.f * list.viewHalf.y);
  if (rastersOnWorker) {
    makeAhead(list.items);
    makeAhead(list.topmost);
  }
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_Rect clip{int(std::lround(view.x)), int(std::lround(view.y)), int(std::lround(view.w)), int(std::lround(view.h))};
  int outW = 0, outH = 0;
  if (SDL_Texture* t = SDL_GetRenderTarget(r_)) SDL_QueryTexture(t, nullptr, nullptr, &outW, &outH);
  else SDL_GetRendererOutputSize(r_, &outW, &outH);
  SDL_Color bg = ToSdl(background);
  if (clip.x <= 0 && clip.y <= 0 && clip.w >= outW && clip.h >= outH) {
    SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);  // no bars: one pass over the pixels
    SDL_RenderClear(r_);
  } else {
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(r_, &clip);
  }
  SDL_RenderSetClipRect(r_, &clip);

  batchTex_ = nullptr;
  batchTexW_ = batchTexH_ = 0;
  batchBlend_ = Blend::Alpha;
  batchOpaque_ = false;
  // Overlay canvases wider than the view (a wide window) reach into the side bars.
  // A world entity drawn among them stays cut to the view.
  const bool wideOverlay = list.overlayHalf.x > list.viewHalf.x + 1e-3f;
  bool wide = false;
  for (size_t i = 0; i < list.items.size(); ++i) {
    const bool wantWide = wideOverlay && i >= list.overlayFrom && !list.items[i].inView;
    if (wantWide != wide) {
      if (wantWide) widenClip(list, outW);
      else viewClip(clip);
      wide = wantWide;
    }
    drawItem(list.items[i]);
  }
  if (wideOverlay && !wide) widenClip(list, outW);
  flush();
  drawGui(list, float(outW), float(outH));
  drawTopmost(list, float(outW), float(outH));
  SDL_RenderSetClipRect(r_, nullptr);
  stats_.items = int(list.items.size() + list.gui.size() + list.topmost.size());
  stats_.textLabels = int(text_.size());
  text_.endFrame();
  if (frame_ % 60 == 0) {
    for (auto& [n, s] : sprites_)
      std::erase_if(s.sizes, [&](SpriteTex& t) {
        if (frame_ - t.used <= 300) return false;
        dropSprite(t);  // its atlas space comes back when the atlas starts over
        return true;
      });
    for (auto& [n, s] : sprites_) s.last = size_t(-1);
  }
  for (auto& [n, s] : sprites_) stats_.spriteTextures += int(s.sizes.size());
  stats_.atlasPages = atlas_.pages();
}

void RenderBackend::drawOverlayText(const std::string& text, int px, OverlayPlace place) {
  const TextCache::Entry* e = text_.get(text, px, 0, 0);
  if (!e) return;
  SDL_Rect clip{int(std::lround(view_.x)), int(std::lround(view_.y)), int(std::lround(view_.w)), int(std::lround(view_.h))};
  SDL_RenderSetClipRect(r_, &clip);
  const float pad = std::round(px * 0.4f);
  const float w = e->w + 2 * pad, h = e->h + 2 * pad;
  float x0 = float(clip.x + clip.w) - pad - w, y0 = float(clip.y) + pad;
  if (place == OverlayPlace::BottomCentre) {
    // Above the bottom edge by a fifth of the view: clear of the pause button's row.
    x0 = std::round(float(clip.x) + (float(clip.w) - w) / 2);
    y0 = std::round(float(clip.y + clip.h) - h - float(clip.h) / 5);
  }
  const float x1 = x0 + w, y1 = y0 + h;
  static const float uvFull[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const float panel[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  setBatch(nullptr, Blend::Alpha);
  quad(panel, uvFull, SDL_Color{0, 0, 0, 170});
  const float tx = x0 + pad, ty = y0 + pad;
  const float xy[8] = {tx, ty, tx + e->w, ty, tx + e->w, ty + e->h, tx, ty + e->h};
  const float uv[8] = {e->u0, e->v0, e->u1, e->v0, e->u1, e->v1, e->u0, e->v1};
  setBatch(e->tex, Blend::Alpha);
  quad(xy, uv, SDL_Color{255, 255, 255, 255});
  flush();
  SDL_RenderSetClipRect(r_, nullptr);
}

}  // namespace nh
