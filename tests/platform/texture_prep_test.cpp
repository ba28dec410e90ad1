// Backgrounds made ahead on a worker are the pictures made on the spot, and a scene
// drawn with them looks the same; what the renderer asks for first it gets at once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/data/assets.h"
#include "engine/render/draw_list.h"
#include "platform/offscreen_video_fixture.h"
#include "platform/sdl/render_backend.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/texture_prep.h"

namespace nh {
namespace {

MaterialDesc Desc(uint32_t seed) {
  MaterialDesc d;
  d.width = 256, d.height = 128, d.seed = seed;
  TextureLayer g;
  g.type = TextureLayer::Type::Gradient;
  g.colors = {{0.1f, 0.1f, 0.3f, 1}, {0, 0, 0.1f, 1}};
  TextureLayer n;
  n.type = TextureLayer::Type::Nebula;
  n.colors = {{0, 0, 0, 0}, {0.5f, 0.2f, 0.6f, 0.6f}};
  TextureLayer s;
  s.type = TextureLayer::Type::Stars;
  s.colors = {{1, 1, 1, 1}};
  d.layers = {g, n, s};
  return d;
}

TEST(TexturePrep, MakesThePicturesInOrderAndLeavesTheUnbegunToTheCaller) {
  TexturePrep prep(16);
  std::vector<std::pair<std::string, MaterialDesc>> work;
  for (uint32_t i = 1; i <= 6; ++i) work.emplace_back("bg" + std::to_string(i), Desc(i));
  prep.start(work);
  // Once the first is made, it is there to take, and it is the picture.
  for (int spins = 0; spins < 2000 && prep.waiting() == 0; ++spins) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto first = prep.take("bg1");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->image.pixels, GenerateTexture(Desc(1)).pixels);
  EXPECT_EQ(first->coverage.fraction(), Coverage(first->image, 16).fraction());
  EXPECT_FALSE(prep.take("bg1").has_value()) << "taken once";
  EXPECT_FALSE(prep.take("unknown").has_value());
  // The last is most likely not begun yet: the caller makes it, and the worker skips
  // it. Either way every other one comes out once, each the picture it should be.
  const bool lastLeft = !prep.take("bg6").has_value();
  int made = 1;
  for (int spins = 0; spins < 2000 && made < (lastLeft ? 5 : 6); ++spins) {
    if (auto m = prep.takeMade()) {
      ++made;
      EXPECT_EQ(m->second.image.pixels, GenerateTexture(m->second.desc).pixels) << m->first;
      EXPECT_NE(m->first, "bg1");
      if (lastLeft) {
        EXPECT_NE(m->first, "bg6");
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_EQ(made, lastLeft ? 5 : 6);
  EXPECT_EQ(prep.waiting(), 0);
}

class PreparedBackgrounds : public OffscreenVideoTest {};

TEST_F(PreparedBackgrounds, DrawAsTheyDoWhenMadeOnTheSpot) {
  Assets assets({NH_DEFAULT_ASSETS});
  const std::string name = "bg_space_3";
  DrawList list;
  DrawItem it;
  it.kind = DrawKind::Mesh;
  it.name = &name;
  it.a = 17.8f, it.d = 10;
  list.items.push_back(it);
  auto draw = [&](RenderBackend& b) {
    OffscreenTarget t(video_->renderer, 640, 360);
    t.render(b, list);
    return t.read();
  };
  RenderBackend spot(video_->renderer, assets, GameFontPath());
  const Bitmap want = draw(spot);
  RenderBackend ahead(video_->renderer, assets, GameFontPath());
  ahead.prepareMaterials();
  // Asked for at once: taken from the worker, waited for, or made on the spot.
  const Bitmap first = draw(ahead);
  ASSERT_EQ(first.width, want.width);
  EXPECT_EQ(first.pixels, want.pixels);
  // Others uploaded in spare time change nothing drawn.
  for (int i = 0; i < 8; ++i) ahead.uploadPrepared();
  EXPECT_EQ(draw(ahead).pixels, want.pixels);
}

}  // namespace
}  // namespace nh
