// SDL's software renderer (the game's fallback without OpenGL) draws what the GL one
// draws, without crashing: large triangles far into a large texture (a mirrored
// background, a big turned or mirrored sprite) and corners that are not numbers; a
// label larger than a texture may be is left out with one line. Each case draws in a
// child process, as a crash there would end the test program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/data/assets.h"
#include "engine/render/draw_list.h"
#include "platform/sdl/render_backend.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/video.h"

namespace nh {
namespace {

struct SoftwareCase {
  const char* name;
  DrawKind kind;
  const char* asset;      // a sprite, or a material for a mesh
  float a, b, c, d;       // the unit square's map, world units
  Vec2 uvRepeat{1, 1};
  bool upright = false;   // compared with the same item unmirrored and unturned
};

// The same item the right way round: its picture seen as the game means it.
DrawItem Item(const SoftwareCase& k, const std::string& asset, bool upright) {
  DrawItem it;
  it.kind = k.kind;
  it.name = &asset;
  it.a = k.a, it.b = k.b, it.c = k.c, it.d = k.d;
  it.uvRepeat = k.uvRepeat;
  if (upright) {
    const float sx = std::hypot(k.a, k.b), sy = std::hypot(k.c, k.d);
    it.a = sx, it.b = 0, it.c = 0, it.d = sy;
    it.uvRepeat = {std::fabs(k.uvRepeat.x), std::fabs(k.uvRepeat.y)};
  }
  return it;
}

// Mean colour of a picture, per channel.
void Mean(const Bitmap& bm, double out[3]) {
  out[0] = out[1] = out[2] = 0;
  for (int y = 0; y < bm.height; ++y)
    for (int x = 0; x < bm.width; ++x)
      for (int ch = 0; ch < 3; ++ch) out[ch] += bm.at(x, y)[ch];
  for (int ch = 0; ch < 3; ++ch) out[ch] /= double(bm.width) * bm.height;
}

// In the child: 0 drawn as the upright item is (or, for a case with nothing to
// compare, drawn at all), 2 no renderer, 3 the pictures differ.
int DrawInChild(const SoftwareCase& k) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  std::string err;
  auto video = SdlVideo::Create("software", 1280, 720, SDL_WINDOW_HIDDEN, false, &err);
  if (!video || video->rendererName != "software") return 2;
  Assets assets({NH_DEFAULT_ASSETS});
  RenderBackend backend(video->renderer, assets, GameFontPath());
  const std::string asset = k.asset;
  auto draw = [&](bool upright) {
    DrawList list;
    list.items.push_back(Item(k, asset, upright));
    OffscreenTarget target(video->renderer, 1280, 720);
    target.render(backend, list);
    return target.read();
  };
  const Bitmap drawn = draw(false);
  if (drawn.empty()) return 3;
  if (!k.upright) return 0;
  double m[3], want[3];
  Mean(drawn, m);
  Mean(draw(true), want);
  for (int ch = 0; ch < 3; ++ch)
    if (std::fabs(m[ch] - want[ch]) > 3 + 0.05 * want[ch]) return 3;
  return want[0] + want[1] + want[2] > 3 ? 0 : 3;
}

class SoftwareRenderer : public ::testing::TestWithParam<SoftwareCase> {};

TEST_P(SoftwareRenderer, DrawsWithoutCrashing) {
  PreferOffscreenVideo();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(DrawInChild(GetParam()));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the child died of signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no software renderer here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the picture is not the upright one's, mirrored or turned";
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The view is 17.8 x 10 world units, 72 pixels each at 1280 x 720.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoftwareRenderer,
    ::testing::Values(SoftwareCase{"MirroredBackground", DrawKind::Mesh, "bg_space_1", 17.8f, 0, 0, 10, {-1, 1}, true},
                      SoftwareCase{"UpsideDownBackground", DrawKind::Mesh, "bg_space_1", 17.8f, 0, 0, 10, {1, -1}, true},
                      SoftwareCase{"QuarterTurnedSprite", DrawKind::Sprite, "fx_boss_explosion", 0, 16, -16, 0, {1, 1}, true},
                      SoftwareCase{"MirroredSprite", DrawKind::Sprite, "fx_boss_explosion", -16, 0, 0, 16, {1, 1}, true},
                      SoftwareCase{"TurnedSpriteBeyondTheView", DrawKind::Sprite, "shield", 30, 20, -20, 30, {1, 1}, false},
                      SoftwareCase{"CornersNotNumbers", DrawKind::Sprite, "shield", kNaN, 0, 0, 16, {1, 1}, false}),
    [](const auto& i) { return std::string(i.param.name); });

// In the child: an unwrapped line of 600 letters at a letter height of 5 world units
// (a picture over 200,000 pixels wide) drawn over two frames: 0 when it is left out
// with one line, 2 no renderer, 3 otherwise.
int DrawHugeTextInChild() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  std::string err;
  auto video = SdlVideo::Create("software", 1280, 720, SDL_WINDOW_HIDDEN, false, &err);
  if (!video || video->rendererName != "software") return 2;
  Assets assets({NH_DEFAULT_ASSETS});
  RenderBackend backend(video->renderer, assets, GameFontPath());
  std::vector<std::string> lines;
  backend.errorSink = [&](const std::string& l) { lines.push_back(l); };
  const std::string text(600, 'W');
  DrawList list;
  DrawItem it;
  it.kind = DrawKind::Text;
  it.text = &text;
  it.fontSize = 5;
  it.a = 0.05f, it.d = 6;  // too narrow to wrap in
  list.items.push_back(it);
  for (int frame = 0; frame < 2; ++frame) {
    OffscreenTarget target(video->renderer, 1280, 720);
    target.render(backend, list);
    if (target.read().empty()) return 3;
  }
  return lines.size() == 1 && lines[0].find("not drawn") != std::string::npos ? 0 : 3;
}

TEST(SoftwareRendererText, ALabelBeyondTheTextureLimitIsLeftOutWithOneLine) {
  PreferOffscreenVideo();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(DrawHugeTextInChild());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the child died of signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no software renderer here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: drawn, or not one line";
}

}  // namespace
}  // namespace nh
