// The showcase scene drawn offscreen through SDL: real pixels where the scene says.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui.h"
#include "platform/headless/runner.h"
#include "platform/sdl/render_backend.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/video.h"
#include "platform/offscreen_video_fixture.h"

namespace nh {
namespace {

struct Rgb {
  int r, g, b;
};

class SceneRender : public OffscreenVideoTest {
 protected:
  void SetUp() override {
    AppOptions o;
    o.scene = "test";
    o.assetDir = NH_DEFAULT_ASSETS;
    session_ = std::make_unique<GameSession>(o);
    session_->world().setFixedStep(true);
    session_->world().errorSink = [this](const std::string& e) { errors_.push_back(e); };
    ASSERT_TRUE(session_->start());
    backend_ = std::make_unique<RenderBackend>(video_->renderer, session_->assets(), GameFontPath());
    backend_->errorSink = [this](const std::string& e) { errors_.push_back(e); };
    world().step(1.f / 60);
  }
  void TearDown() override { EXPECT_TRUE(errors_.empty()) << errors_.front(); }

  World& world() { return session_->world(); }
  Bitmap render(int w = 1280, int h = 720) {
    DrawList list;
    BuildDrawList(world(), list);
    OffscreenTarget t(video_->renderer, w, h);
    EXPECT_TRUE(t.ok());
    t.render(*backend_, list);
    return t.read();
  }
  static Rgb At(const Bitmap& b, int x, int y) {
    const uint8_t* p = b.at(x, y);
    return {p[0], p[1], p[2]};
  }
  // Pixels in [x0, x1) x [y0, y1) within `tol` of a colour.
  static int CountNear(const Bitmap& b, int x0, int y0, int x1, int y1, Rgb c, int tol) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Rgb p = At(b, x, y);
        n += std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) <= tol;
      }
    return n;
  }
  static double LumaSpread(const Bitmap& b, int x0, int y0, int x1, int y1) {
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) {
        Rgb p = At(b, x, y);
        double l = 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
        sum += l;
        sq += l * l;
      }
    double m = sum / n;
    return std::sqrt(std::max(0.0, sq / n - m * m));
  }

  std::unique_ptr<GameSession> session_;
  std::unique_ptr<RenderBackend> backend_;
  std::vector<std::string> errors_;
};

// Where a world point lands in a 1280 x 720 picture (72 pixels to the unit).
int Px(float x) { return int(std::lround(640 + x * 72)); }
int Py(float y) { return int(std::lround(360 - y * 72)); }

TEST_F(SceneRender, TheBackgroundIsAPictureNotAFlatColour) {
  // A stretch of sky with no sprite or label on it.
  const int x0 = 560, y0 = 620, x1 = 760, y1 = 710;
  Bitmap sky = render();
  EXPECT_GT(LumaSpread(sky, x0, y0, x1, y1), 2.0);
  for (const char* layer : {"Nebula", "Stars"}) world().find("Background")->findPath(layer)->get<MeshRenderer>()->setEnabled(false);
  Bitmap bare = render();
  EXPECT_LT(LumaSpread(bare, x0, y0, x1, y1), 0.5);  // the same stretch without the layers is flat
}

TEST_F(SceneRender, ALabelShowsInItsColourInsideItsRect) {
  // "Score": top-left, 4 canvas units in and 3 down, 60 x 6 units, in #ffe27a.
  const float k = 7.2f;  // pixels per canvas unit
  const int x0 = int(4 * k), y0 = int(3 * k), x1 = int(64 * k), y1 = int(9 * k);
  const Rgb yellow{0xff, 0xe2, 0x7a};
  Bitmap with = render();
  int inside = CountNear(with, x0, y0, x1, y1, yellow, 60);
  EXPECT_GT(inside, 300);
  EXPECT_EQ(CountNear(with, 0, 100, 1280, 720, yellow, 60), 0);  // nowhere else
  world().find("Score")->get<Text>()->setEnabled(false);
  EXPECT_LT(CountNear(render(), x0, y0, x1, y1, yellow, 60), 5);
}

TEST_F(SceneRender, ASpriteIsWhereItsEntityIs) {
  Entity* orb = world().find("Orb");
  ASSERT_NE(orb, nullptr);
  struct Spot {
    float x, y;
  };
  const Rgb white{255, 255, 255};
  for (Spot s : {Spot{0, 1.2f}, Spot{-3, -2}, Spot{6, 3.3f}}) {
    SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
    orb->setPosition({s.x, s.y, 0});
    Bitmap b = render();
    // Its white core: a solid block at the centre, nothing like it half a unit away.
    EXPECT_EQ(CountNear(b, Px(s.x) - 4, Py(s.y) - 4, Px(s.x) + 5, Py(s.y) + 5, white, 45), 81);
    EXPECT_LT(CountNear(b, Px(s.x) + 36 - 4, Py(s.y) - 4, Px(s.x) + 36 + 5, Py(s.y) + 5, white, 45), 10);
  }
}

TEST_F(SceneRender, AWideWindowGetsBlackBarsAndTheWholeView) {
  Bitmap b = render(1600, 720);
  for (int y : {10, 360, 710}) {
    EXPECT_EQ(CountNear(b, 0, y, 160, y + 1, {0, 0, 0}, 0), 160) << y;
    EXPECT_EQ(CountNear(b, 1440, y, 1600, y + 1, {0, 0, 0}, 0), 160) << y;
  }
  // The view sits between them, unscaled: the orb's core at its own spot.
  EXPECT_EQ(CountNear(b, 160 + Px(0) - 3, Py(1.2f) - 3, 160 + Px(0) + 4, Py(1.2f) + 4, {255, 255, 255}, 45), 49);
}

TEST_F(SceneRender, TheGuiCoverGoesOverEverything) {
  Bitmap plain = render();
  world().gui().color = {0, 0, 0, 1};
  world().gui().drawRect({0, 0, world().screenWidth(), world().screenHeight()});
  Bitmap covered = render();
  EXPECT_EQ(CountNear(covered, 0, 0, 1280, 720, {0, 0, 0}, 0), 1280 * 720);
  world().gui().begin();
  world().gui().color = {0, 0, 0, 0.5f};
  world().gui().drawRect({0, 0, world().screenWidth(), world().screenHeight()});
  Bitmap half = render();
  Rgb a = At(plain, Px(0), Py(1.2f)), h = At(half, Px(0), Py(1.2f));
  EXPECT_NEAR(h.r, a.r / 2, 3);
  EXPECT_NEAR(h.g, a.g / 2, 3);
}

// A cover of the whole view (in any colour) reaches over the letterbox bars on every
// side; a rectangle inside the view keeps to its own pixels.
TEST_F(SceneRender, AFullViewCoverReachesOverTheBars) {
  struct Window { int w, h, barX, barY; };
  for (Window win : {Window{1600, 720, 160, 0}, Window{1280, 900, 0, 90}}) {
    SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
    world().gui().begin();
    world().gui().color = {1, 1, 1, 1};
    world().gui().drawTexture({0, 0, world().screenWidth(), world().screenHeight()}, Color{1, 0, 0, 1});
    Bitmap b = render(win.w, win.h);
    EXPECT_EQ(CountNear(b, 0, 0, win.w, win.h, {255, 0, 0}, 0), win.w * win.h);
  }
  world().gui().begin();
  world().gui().color = {0, 0, 1, 1};
  world().gui().drawRect({640, 0, 64, 720});  // touches the top and bottom edges only
  Bitmap b = render(1280, 900);
  EXPECT_EQ(CountNear(b, 640, 0, 704, 900, {0, 0, 255}, 0), 64 * 900) << "top and bottom reach the bars";
  EXPECT_EQ(CountNear(b, 600, 0, 640, 900, {0, 0, 255}, 0), 0) << "the sides stay where they are";
  EXPECT_EQ(CountNear(b, 704, 0, 744, 900, {0, 0, 255}, 0), 0);
}

TEST_F(SceneRender, SpritesAreRasterisedAgainForANewSize) {
  render();
  int before = backend_->stats().spriteTextures;
  world().find("Orb")->setLocalScale({2.5f, 2.5f, 1});
  render();
  EXPECT_EQ(backend_->stats().spriteTextures, before + 1);
  Bitmap big = render(1280, 720);
  // At 2.5 times the size the white core reaches 45 pixels out.
  EXPECT_EQ(CountNear(big, Px(0) + 40, Py(1.2f) - 2, Px(0) + 45, Py(1.2f) + 3, {255, 255, 255}, 45), 25);
}

}  // namespace
}  // namespace nh

namespace nh {
namespace {

// The window's renderer makes new sprite sizes on a worker: a sprite's first frame
// costs a small stand-in, whatever its size; once the worker is done the picture is
// what an exact renderer (the screenshots') draws.
TEST_F(SceneRender, NewSpriteSizesAreMadeOnAWorkerBehindAStandIn) {
  world().find("Orb")->setLocalScale({4, 4, 1});
  world().find("Asteroid")->setLocalScale({3, 3, 1});
  const Bitmap exact = render();
  const long exactPixels = backend_->stats().rasterPixels;
  RenderBackend ahead(video_->renderer, session_->assets(), GameFontPath());
  ahead.errorSink = [this](const std::string& e) { errors_.push_back(e); };
  ahead.rastersOnWorker = true;
  auto draw = [&] {
    DrawList list;
    BuildDrawList(world(), list);
    OffscreenTarget t(video_->renderer, 1280, 720);
    t.render(ahead, list);
    return t.read();
  };
  const Bitmap first = draw();
  EXPECT_GT(exactPixels, 100000);
  EXPECT_LT(ahead.stats().rasterPixels, exactPixels / 10);
  EXPECT_NE(first.pixels, exact.pixels);  // stand-ins, for now
  ahead.finishRasters();
  const Bitmap later = draw();
  EXPECT_EQ(ahead.stats().rasterPixels, 0);
  ASSERT_EQ(later.pixels.size(), exact.pixels.size());
  int off = 0;
  for (size_t i = 0; i < later.pixels.size(); ++i) off += std::abs(int(later.pixels[i]) - int(exact.pixels[i])) > 2;
  EXPECT_EQ(off, 0);
}

TEST_F(SceneRender, NewSizesBeyondTheFrameBudgetWaitForLaterFrames) {
  render();
  backend_->rasterBudgetMs = 1e-6f;  // every frame makes one new size, no more
  int before = backend_->stats().spriteTextures;
  world().find("Orb")->setLocalScale({2.5f, 2.5f, 1});
  world().find("Drone1")->setLocalScale({2.5f, 2.5f, 1});
  world().find("Asteroid")->setLocalScale({2.5f, 2.5f, 1});
  render();
  EXPECT_EQ(backend_->stats().spriteTextures, before + 1);  // the others drew at their old size
  render();
  EXPECT_EQ(backend_->stats().spriteTextures, before + 2);
  render();
  EXPECT_EQ(backend_->stats().spriteTextures, before + 3);
  render();
  EXPECT_EQ(backend_->stats().spriteTextures, before + 3);  // all caught up
}

}  // namespace
}  // namespace nh

namespace nh {
namespace {

// Quads reaching past the view are cut to it: what is inside shows as before and
// nothing spills into the bars.
TEST_F(SceneRender, ASpriteOnTheViewsEdgeShowsItsInnerPartOnly) {
  struct Case {
    float x, y;
    int x0, y0, x1, y1;  // the core's visible part, in the view's pixels
  };
  const Case cases[] = {
      {640.f / 72, 0, 1277, Py(0) - 3, 1280, Py(0) + 4},   // right edge
      {-640.f / 72, 0, 0, Py(0) - 3, 3, Py(0) + 4},        // left edge
      {0, 5, Px(0) - 3, 0, Px(0) + 4, 3},                  // top edge
      {640.f / 72, -5, 1277, 717, 1280, 720},              // a corner
  };
  for (const Case& c : cases) {
    Entity* orb = world().find("Orb");
    orb->setLocalPosition({c.x, c.y, 0});
    orb->setLocalRotation(30);
    Bitmap b = render(1600, 720);  // the view between two 160-pixel bars
    const int area = (c.x1 - c.x0) * (c.y1 - c.y0);
    EXPECT_EQ(CountNear(b, 160 + c.x0, c.y0, 160 + c.x1, c.y1, {255, 255, 255}, 45), area) << c.x << "," << c.y;
    EXPECT_EQ(CountNear(b, 0, 0, 160, 720, {0, 0, 0}, 0), 160 * 720) << c.x << "," << c.y;
    EXPECT_EQ(CountNear(b, 1440, 0, 1600, 720, {0, 0, 0}, 0), 160 * 720) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace nh

namespace nh {
namespace {

// A crowd far longer than one piece sent to the driver: every sprite shows, those
// on either side of each cut included.
TEST_F(SceneRender, ACrowdOfThousandsDrawsEverySprite) {
  for (Entity* r : std::vector<Entity*>(world().roots())) r->setActive(false);
  constexpr int kCols = 60, kRows = 34;  // 2,040 sprites, about two thousand quads past each cut
  for (int j = 0; j < kRows; ++j)
    for (int i = 0; i < kCols; ++i) {
      Entity* e = world().create("Dot");
      e->setLocalPosition({-8.3f + i * 0.28f, -4.6f + j * 0.28f, 0});
      e->setLocalScale({0.5f, 0.5f, 1});
      auto* s = e->add<SpriteRenderer>();
      s->sprite.name = "orb";
    }
  Bitmap b = render();
  int missing = 0;
  for (int j = 0; j < kRows; ++j)
    for (int i = 0; i < kCols; ++i) {
      const int x = Px(-8.3f + i * 0.28f), y = Py(-4.6f + j * 0.28f);
      missing += CountNear(b, x - 1, y - 1, x + 2, y + 2, {255, 255, 255}, 45) < 9;
    }
  EXPECT_EQ(missing, 0);
  EXPECT_GE(backend_->stats().batches, 2);  // it did go in pieces
}

}  // namespace
}  // namespace nh

#include "engine/render/effects.h"

namespace nh {
namespace {

// A flash draws the sprite's shape in the flash colour over it: a dark hull goes
// white, whatever its own colours.
TEST_F(SceneRender, AFlashTurnsASpriteWhiteAndGoesAgain) {
  Entity* rock = world().find("Asteroid");
  ASSERT_NE(rock, nullptr);
  const int x = Px(2.6f), y = Py(-2.4f);
  Bitmap plain = render();
  const Rgb before = At(plain, x, y);
  ASSERT_LT(before.r + before.g + before.b, 3 * 200) << "the rock is not white to start with";
  auto* t = rock->add<Tween>();  // plays at once
  t->duration = 1;
  t->flashFrom = t->flashTo = {1, 1, 1, 1};
  Bitmap flashed = render();
  EXPECT_EQ(CountNear(flashed, x - 3, y - 3, x + 4, y + 4, {255, 255, 255}, 30), 49);
  t->stop();
  const Rgb after = At(render(), x, y);
  EXPECT_NEAR(after.r, before.r, 2);
  EXPECT_NEAR(after.b, before.b, 2);
}

// On a window wider than 16:9 the overlay canvas reaches into the side bars: the
// label anchored top left and the buttons anchored bottom right draw there; the
// world stays in the 16:9 view.
TEST_F(SceneRender, OnAWideWindowTheOverlayReachesTheBars) {
  const Rgb yellow{0xff, 0xe2, 0x7a};
  Bitmap narrow = render(1440, 720);  // the world still thinks 16:9: nothing in the bars
  EXPECT_EQ(CountNear(narrow, 0, 0, 80, 720, {0, 0, 0}, 0), 80 * 720);
  world().setWindowAspect(2);
  world().step(1.f / 60);
  Bitmap wide = render(1440, 720);
  EXPECT_GT(CountNear(wide, 0, 15, 80, 70, yellow, 60), 30) << "the score label, in the left bar";
  int lit = 0;
  for (int yy = 640; yy < 700; ++yy)
    for (int xx = 1360; xx < 1440; ++xx) lit += At(wide, xx, yy).r + At(wide, xx, yy).g + At(wide, xx, yy).b > 60;
  EXPECT_GT(lit, 100) << "the buttons, in the right bar";
  EXPECT_EQ(CountNear(wide, 0, 100, 80, 400, {0, 0, 0}, 0), 80 * 300) << "no world in the bars";
  EXPECT_EQ(CountNear(wide, 80 + Px(0) - 3, Py(1.2f) - 3, 80 + Px(0) + 4, Py(1.2f) + 4, {255, 255, 255}, 45), 49)
      << "the world's orb where it was, in the view";
}

// A world sprite lifted over the overlays (the ship over the controls) is still cut to
// the view on a wide window: half over the view's left edge, its inner half shows and
// nothing of it reaches the bar.
TEST_F(SceneRender, OnAWideWindowALiftedSpriteStaysInTheView) {
  world().setWindowAspect(2);
  Entity* orb = world().find("Orb");
  orb->add<DrawAbove>()->sortOrder = 25;
  orb->setLocalPosition({-640.f / 72, 0, 0});
  world().step(1.f / 60);
  Bitmap wide = render(1440, 720);
  EXPECT_EQ(CountNear(wide, 80, Py(0) - 3, 83, Py(0) + 4, {255, 255, 255}, 45), 21) << "its inner part, in the view";
  EXPECT_EQ(CountNear(wide, 0, Py(0) - 30, 80, Py(0) + 30, {0, 0, 0}, 0), 80 * 60) << "nothing in the bar";
}

}  // namespace
}  // namespace nh
