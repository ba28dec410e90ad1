#pragma once
#include <SDL.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/vector_sprite.h"
#include "platform/sdl/atlas.h"
#include "platform/sdl/clip.h"
#include "platform/sdl/coverage.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/text_cache.h"
#include "platform/sdl/raster_prep.h"
#include "platform/sdl/texture_prep.h"

namespace nh {

class Assets;

// The default game font; on Android the font is bundled and its path given instead.
inline const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Draws draw lists through an SDL_Renderer: vector sprites rasterised at the size
// they appear on screen (again when that changes), generated textures for materials,
// text through SDL2_ttf, the GUI pass last.
class RenderBackend {
 public:
  RenderBackend(SDL_Renderer* r, Assets& assets, const std::string& fontPath = kDefaultFontPath);
  ~RenderBackend();
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;

  // Clears the output (bars black, the view dark) and draws the list into the view.
  void draw(const DrawList& list, const Letterbox& view);
  // Lines of text on a dark panel at the view's top-right corner (the frame-rate
  // overlay) or bottom centre (the window's notices), over whatever is drawn:
  // px-pixel letters placed on whole pixels, so they stay sharp at any window size.
  // Call after draw.
  enum class OverlayPlace { TopRight, BottomCentre };
  void drawOverlayText(const std::string& text, int px, OverlayPlace place = OverlayPlace::TopRight);
  // Starts making every generated texture of the assets on a worker thread, so that
  // a scene's first frame finds its backgrounds ready; each is kept for the run.
  void prepareMaterials();
  // Uploads one texture the worker has made, if any: a frame's spare time, so a
  // scene's first frame has nothing left to do for its backgrounds.
  void uploadPrepared();
  // One line per missing or broken asset, once each (default: stderr).
  std::function<void(const std::string&)> errorSink;
  SDL_Renderer* sdl() const { return r_; }

  struct Stats {
    int items = 0, batches = 0, spriteTextures = 0, textLabels = 0, atlasPages = 0;
    int meshesByCells = 0, meshesCopied = 0;  // meshes that took the fill shortcuts
    long rasterPixels = 0;                    // of sprite sizes rasterised on this thread
  };
  const Stats& stats() const { return stats_; }
  // Forgets every texture made for a screen size (after a resize or a lost device).
  void dropScaledTextures();
  Color background{0.012f, 0.016f, 0.045f, 1};
  // Milliseconds a frame may spend rasterising new sprite sizes before it draws with
  // the nearest size it has (0: no limit, every size exact, as screenshots want).
  float rasterBudgetMs = 0;
  // New sprite sizes are rasterised on a worker while the nearest size there is (or,
  // for a large sprite's first frame, a small stand-in) is drawn. Meshes, whose
  // pictures are backgrounds, are always exact. Off: every size exact, at once.
  bool rastersOnWorker = false;
  // Waits for the worker's rasters and places them (tests).
  void finishRasters();
  // Clear cells of a mostly clear generated texture are left out and opaque ones are
  // copied without blending: the same pixels for less fill. Off: every texture drawn
  // whole and blended (to compare against).
  bool fillShortcuts = true;

 private:
  struct SpriteTex {
    int bw = 0, bh = 0;  // box size it was rasterised for
    SDL_Texture* tex = nullptr;            // an atlas page, or its own when too big for one
    bool own = false;
    uint32_t generation = 0;               // of the atlas when placed there
    float t0 = 0, s0 = 0, t1 = 1, s1 = 1;  // the whole raster within the texture
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the design box within the texture
    // What is drawn, in the unit box's coordinates (the box is -0.5..0.5, y up): the
    // box and as much of the margin round it as has anything in it.
    float left = -0.5f, right = 0.5f, top = 0.5f, bottom = -0.5f;
    uint64_t used = 0;
  };
  // A sprite's first frame on the worker draws a stand-in of about this many pixels,
  // so its cost stays small whatever the sprite's size: a glowing shape costs a few
  // microseconds a pixel (a 64 x 64 raster: 8 ms on a loaded machine).
  static constexpr int kStandInArea = 16 * 16;
  struct SpriteAsset {
    bool ok = false;
    bool white = false;  // rasterised as its shape in white (flashes tint it)
    VectorSprite shape;
    std::vector<SpriteTex> sizes;
    size_t last = size_t(-1);  // the size drawn last
  };
  struct AddressSlot {
    const std::string* address = nullptr;
    std::string name;
    SpriteAsset* asset = nullptr;
  };
  struct MaterialAsset {
    bool ok = false;
    MaterialDesc desc;
    SDL_Texture* tex = nullptr;  // generated
    Coverage coverage;           // of the generated texture
    bool sparse = false;         // mostly clear: drawn by its covered cells
  };
  // Cells of a generated texture, in pixels, that are drawn or left out whole.
  static constexpr int kCoverageCell = 16;
  SpriteAsset* sprite(const std::string& name);
  SpriteAsset* spriteByName(const std::string& name);
  SpriteAsset* silhouette(const std::string& name);
  SpriteRaster rasterOf(const SpriteAsset& s, int boxW, int boxH) const;
  // standIn: a size not made yet may be drawn by another while the worker makes it.
  const SpriteTex* spriteAt(SpriteAsset& s, float boxPxW, float boxPxH, bool standIn = true);
  const SpriteTex* makeSize(SpriteAsset& s, int bw, int bh);
  void rasterAhead(SpriteAsset& s, int bw, int bh);
  void placeAheadRasters();
  const SpriteTex* spriteOf(const DrawItem& it, SpriteAsset& s);
  const TextCache::Entry* textOf(const DrawItem& it);
  void makeAhead(const std::vector<DrawItem>& items);
  bool placeRaster(SpriteTex& t, const SpriteRaster& ras);
  void dropSprite(SpriteTex& t);
  MaterialAsset* material(const std::string& name);
  bool generatedDesc(const std::string& name, MaterialDesc& desc);
  void addMaterial(const std::string& name, TexturePrep::Prepared made);
  void makeMaterials(const DrawList& list);
  void report(const std::string& line);

  void flush();   // the batch to SDL's queue
  void submit();  // and on to the driver
  // opaque: the texture covers what is under it, so it is copied, not blended.
  void setBatch(SDL_Texture* t, Blend b, bool opaque = false);
  void quad(const float* xy, const float* uv, SDL_Color c);  // 4 corners, clockwise from top-left
  void clippedQuad(const float* xy, const float* uv, SDL_Color c);
  // A convex polygon as a fan of triangles.
  void polygon(const ClipVertex* p, int n, SDL_Color c, int depth = 0);
  // Whether a polygon of the current batch is more than SDL's software triangles take.
  bool beyondSoftwareTriangle(const ClipVertex* p, int n) const;
  static constexpr float kMaxSoftwareSpan = 8192;
  void drawSpriteItem(const DrawItem& it, SpriteAsset& s);
  void drawMesh(const DrawItem& it);
  void drawText(const DrawItem& it);
  void drawGui(const DrawList& list, float outW, float outH);
  void drawItem(const DrawItem& it);
  void drawTopmost(const DrawList& list, float outW, float outH);
  // From the first overlay item on: the clip reaches the side bars as far as the
  // overlay canvases do.
  void widenClip(const DrawList& list, int outW);
  void viewClip(const SDL_Rect& clip);  // back to the view alone
  void worldToPx(float x, float y, float* out) const;

  SDL_Renderer* r_;
  Assets& assets_;
  Atlas atlas_;
  TextCache text_;
  std::unordered_map<std::string, SpriteAsset> sprites_;
  std::unordered_map<std::string, MaterialAsset> materials_;
  std::unique_ptr<TexturePrep> prep_;
  std::set<std::tuple<const SpriteAsset*, int, int>> ahead_;  // sizes the worker is making
  std::unique_ptr<RasterPrep> rasters_;  // made when first needed
  // Sprite names by the address of the component's string (checked against the
  // name, as addresses are reused): most lookups never hash.
  std::vector<AddressSlot> byAddress_ = std::vector<AddressSlot>(4096);
  std::unordered_map<std::string, bool> reported_;
  // A long batch goes to the driver in pieces of about a thousand quads: a software
  // driver then works on vertices still in the cache (2,000 sprites: 2.0 -> 1.8 ms).
  static constexpr int kSubmitVerts = 4096;
  // The batch being gathered, reused from frame to frame; a quad writes each of its
  // values once.
  struct Geometry {
    std::vector<SDL_Vertex> verts = std::vector<SDL_Vertex>(kSubmitVerts + 8);
    std::vector<int> idx = std::vector<int>(2 * kSubmitVerts);
    int nv = 0, ni = 0;
    SDL_Vertex* addVerts(int n) {
      if (nv + n > int(verts.size())) verts.resize(std::max<size_t>(verts.size() * 2, size_t(nv + n)));
      SDL_Vertex* p = &verts[nv];
      nv += n;
      return p;
    }
    int* addIdx(int n) {
      if (ni + n > int(idx.size())) idx.resize(std::max<size_t>(idx.size() * 2, size_t(ni + n)));
      int* p = &idx[ni];
      ni += n;
      return p;
    }
  };
  Geometry geo_;
  SDL_Texture* batchTex_ = nullptr;
  Blend batchBlend_ = Blend::Alpha;
  bool batchOpaque_ = false;
  Letterbox view_;
  float clipLo_[2] = {0, 0}, clipHi_[2] = {0, 0};  // the view in pixels, where quads are cut
  float ppu_ = 72;  // pixels per world unit
  float lastViewH_ = 0;
  uint64_t frame_ = 0;
  float rasterMsThisFrame_ = 0;
  int maxTex_ = 4096;
  bool software_ = false;  // SDL's software renderer, whose triangles need guarding
  int batchTexW_ = 0, batchTexH_ = 0;  // of batchTex_, on the software renderer
  Stats stats_;
};

// SDL colour from a float colour (clamped).
SDL_Color ToSdl(Color c);

}  // namespace nh
