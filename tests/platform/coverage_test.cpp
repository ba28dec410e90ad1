// Mostly clear textures drawn by their covered cells and opaque ones copied: less fill,
// the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "platform/headless/runner.h"
#include "platform/sdl/coverage.h"
#include "platform/sdl/render_backend.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/video.h"
#include "platform/offscreen_video_fixture.h"

namespace nh {
namespace {

// Tests a shortcut that draws a mostly clear texture by its covered cells and copies an opaque
// one. The first tests give small bitmaps to Coverage and compare the runs it reports, held as
// spans in fractions of the picture. The later ones go through RenderBackend: one draw list is
// rendered with the shortcuts off and then on and the pictures are compared, and then a stage is
// rendered and the backend's counters are read, which must happen after the render.
struct Span {
  float x0, x1, y0, y1;
};

// The callback passes both x bounds and then both y bounds, the same order as the fields of Span.
std::vector<Span> Runs(const Coverage& c, float x0 = 0, float x1 = 1, float y0 = 0, float y1 = 1) {
  std::vector<Span> out;
  c.forEachRun(x0, x1, y0, y1, [&](float a, float b, float p, float q) { out.push_back({a, b, p, q}); });
  return out;
}

// Only alpha is set; the other pixels stay as a new Bitmap has them, which the first case below
// expects to be clear.
Bitmap WithPixels(int w, int h, std::vector<std::pair<int, int>> at, uint8_t alpha = 255) {
  Bitmap b(w, h);
  for (auto [x, y] : at) b.at(x, y)[3] = alpha;
  return b;
}

TEST(Coverage, CellsAreCoveredAsFarAsFilteringReaches) {
  struct Case {
    const char* name;
    Bitmap image;
    std::vector<Span> runs;  // over the whole picture, 10 x 10 in cells of 4
    bool opaque;
  };
  Bitmap full(10, 10);
  for (auto& p : full.pixels) p = 255;
  // The expected runs put the reach at two pixels. (9, 0) spreads back to x 7, in the cell 4 to 7,
  // so its run starts at 0.4 and not 0.8; (5, 5) spreads over 3 to 7 and touches cells 0 and 1 but
  // not 2. Runs are one cell row high, so the full picture gives three.
  const Case cases[] = {
      {"clear", Bitmap(10, 10), {}, false},
      {"opaque: every row whole, the last cells cut short", full, {{0, 1, 0, .4f}, {0, 1, .4f, .8f}, {0, 1, .8f, 1}}, true},
      {"a pixel near a cell's edge reaches the next", WithPixels(10, 10, {{9, 0}}), {{.4f, 1, 0, .4f}}, false},
      {"the faintest pixel counts", WithPixels(10, 10, {{5, 5}}, 1), {{0, .8f, 0, .4f}, {0, .8f, .4f, .8f}}, false},
      {"two apart on one row make two runs", WithPixels(12, 4, {{0, 0}, {11, 0}}), {{0, 1 / 3.f, 0, 1}, {2 / 3.f, 1, 0, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Coverage cov(c.image, 4);
    EXPECT_EQ(cov.opaque(), c.opaque);
    auto runs = Runs(cov);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_FLOAT_EQ(runs[i].x0, c.runs[i].x0) << i;
      EXPECT_FLOAT_EQ(runs[i].x1, c.runs[i].x1) << i;
      EXPECT_FLOAT_EQ(runs[i].y0, c.runs[i].y0) << i;
      EXPECT_FLOAT_EQ(runs[i].y1, c.runs[i].y1) << i;
    }
  }
}

TEST(Coverage, RunsAreCutToTheRectangleAsked) {
  Coverage cov(WithPixels(10, 10, {{9, 0}}), 4);  // cells x 0.4..1, y 0..0.4
  // The request passes the covered area only in y, where 0.7 is cut back to 0.4; the other three
  // bounds come from the request.
  auto runs = Runs(cov, 0.5f, 0.9f, 0.1f, 0.7f);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].x0, 0.5f);
  EXPECT_FLOAT_EQ(runs[0].x1, 0.9f);
  EXPECT_FLOAT_EQ(runs[0].y0, 0.1f);
  EXPECT_FLOAT_EQ(runs[0].y1, 0.4f);
  EXPECT_TRUE(Runs(cov, 0, 0.35f, 0, 1).empty());  // left of every covered cell
  EXPECT_TRUE(Runs(cov, 0.5f, 0.9f, 0.45f, 1).empty());
}

class FillShortcuts : public OffscreenVideoTest {
 protected:
};

// Pixels that differ by more than `tol` in any channel.
int Differing(const Bitmap& a, const Bitmap& b, int tol) {
  // Alpha is not compared, and the break counts a pixel once however many channels differ. b must
  // be at least as large as a.
  int n = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      if (std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k])) > tol) {
        ++n;
        break;
      }
  return n;
}

TEST_F(FillShortcuts, EveryShippedTextureLooksTheSameEitherWay) {
  Assets assets({NH_DEFAULT_ASSETS});
  struct Placing {
    Vec2 offset, repeat;
    float rotation;  // degrees
  };
  // Still, scrolled (two pieces), repeated, mirrored, turned and tinted.
  const Placing placings[] = {{{0, 0}, {1, 1}, 0}, {{0.37f, 0}, {1, 1}, 0}, {{0.2f, 0.1f}, {2, 1.5f}, 0}, {{0.1f, 0}, {-1, 1}, 0}, {{0.3f, 0.2f}, {1, 1}, 12}};
  OffscreenTarget target(video_->renderer, 1280, 720);
  ASSERT_TRUE(target.ok());
  int generated = 0;
  for (const std::string& name : assets.list("materials", true)) {
    std::string err;
    std::vector<std::string> errors;
    MaterialDesc desc;
    const json* doc = assets.document("materials/" + name + ".json", &err);
    ASSERT_NE(doc, nullptr) << err;
    ASSERT_TRUE(ParseMaterial(*doc, desc, errors)) << name;
    if (!desc.generated()) continue;
    ++generated;
    RenderBackend backend(video_->renderer, assets, GameFontPath());
    for (const Placing& p : placings) {
      SCOPED_TRACE(testing::Message() << name << " offset " << p.offset.x << "," << p.offset.y << " repeat " << p.repeat.x << "," << p.repeat.y);
      DrawList list;
      DrawItem it;
      it.kind = DrawKind::Mesh;
      // The item keeps a pointer, so the string must outlive both renders.
      it.name = &name;
      const float c = std::cos(p.rotation * 3.14159265f / 180), s = std::sin(p.rotation * 3.14159265f / 180);
      const float w = 2 * list.viewHalf.x * 0.9f, h = 2 * list.viewHalf.y * 0.9f;
      // (a, b) is the quad's full x side and (c, d) its y side; at 0 degrees they are (w, 0) and
      // (0, h).
      it.a = w * c, it.b = w * s, it.c = -h * s, it.d = h * c;
      it.color = {1, 0.9f, 0.8f, 1};
      it.uvOffset = p.offset;
      it.uvRepeat = p.repeat;
      list.items.push_back(it);
      Bitmap pics[2];
      for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
        backend.fillShortcuts = shortcuts;
        target.render(backend, list);
        pics[shortcuts] = target.read();
      }
      ASSERT_FALSE(pics[0].empty());
      // No pixel may be off by more than one step, and fewer than 200 of the 921,600 by exactly
      // one.
      EXPECT_EQ(Differing(pics[0], pics[1], 1), 0);
      EXPECT_LT(Differing(pics[0], pics[1], 0), 200);  // rounding in a blend, here and there
    }
  }
  // Fails the test if the listing held no generated material and nothing was compared.
  EXPECT_GT(generated, 0);
}

TEST_F(FillShortcuts, Stage1sStarFieldsAreDrawnByCellsAndItsDeepSpaceCopied) {
  AppOptions o;
  o.scene = "Stage1";
  o.assetDir = NH_DEFAULT_ASSETS;
  GameSession session(o);
  ASSERT_TRUE(session.start());
  session.world().setFixedStep(true);
  session.world().step(1.f / 60);
  RenderBackend backend(video_->renderer, session.assets(), GameFontPath());
  OffscreenTarget target(video_->renderer, 1280, 720);
  DrawList list;
  BuildDrawList(session.world(), list);
  target.render(backend, list);
  EXPECT_EQ(backend.stats().meshesByCells, 2);  // the far and the near stars
  EXPECT_EQ(backend.stats().meshesCopied, 1);
}

}  // namespace
}  // namespace nh
