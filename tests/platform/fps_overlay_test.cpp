// The frame-rate overlay: figures over short windows, the lines it shows, and letters
// drawn on whole pixels however the view sits in the window.
#include <gtest/gtest.h>

#include <memory>

#include "engine/data/assets.h"
#include "engine/render/draw_list.h"
#include "platform/sdl/fps_overlay.h"
#include "platform/sdl/render_backend.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/video.h"
#include "platform/offscreen_video_fixture.h"

namespace nh {
namespace {

// Frame times in 64ths of a second add up exactly.
constexpr double kTick = 1.0 / 64;

TEST(FpsOverlay, FiguresCoverAWindowAndTheSlowestFrameShows) {
  FpsOverlay o(0.5);
  EXPECT_TRUE(o.text().empty());
  for (int i = 0; i < 28; ++i) EXPECT_FALSE(o.frame(kTick, 1.0, 2.0, 300)) << i;
  ASSERT_TRUE(o.frame(4 * kTick, 1.5, 31.0, 280));  // one hitch closes the half second
  const auto& f = o.figures();
  EXPECT_EQ(f.frames, 29);
  EXPECT_DOUBLE_EQ(f.fps, 58);
  EXPECT_DOUBLE_EQ(f.frameMs, 500.0 / 29);
  EXPECT_DOUBLE_EQ(f.worstMs, 62.5);
  EXPECT_DOUBLE_EQ(f.updateMs, (28 * 1.0 + 1.5) / 29);
  EXPECT_DOUBLE_EQ(f.renderMs, (28 * 2.0 + 31.0) / 29);
  EXPECT_EQ(f.entities, 280u);
  EXPECT_EQ(o.text(), "58.0 fps  17.2 ms (worst 62.5)\nupdate 1.02 ms  render 3.00 ms\n280 entities");
}

TEST(FpsOverlay, EachWindowStartsAfresh) {
  FpsOverlay o(0.5);
  for (int i = 0; i < 28; ++i) o.frame(kTick, 1, 1, 10);
  ASSERT_TRUE(o.frame(4 * kTick, 1, 1, 10));
  for (int i = 0; i < 31; ++i) EXPECT_FALSE(o.frame(kTick, 0.5, 4, 12));
  ASSERT_TRUE(o.frame(kTick, 0.5, 4, 12));
  EXPECT_DOUBLE_EQ(o.figures().fps, 64);
  EXPECT_DOUBLE_EQ(o.figures().worstMs, 1000 * kTick);  // the earlier hitch is gone
  EXPECT_DOUBLE_EQ(o.figures().updateMs, 0.5);
  EXPECT_EQ(o.figures().entities, 12u);
}

TEST(FpsOverlay, TheLogLineHoldsTheSameFiguresOnOneLine) {
  FpsOverlay o(2.0);
  for (int i = 0; i < 128; ++i) o.frame(kTick, 0.25, 0.75, 7);
  EXPECT_EQ(o.logLine(), "fps: 64.0 fps  15.6 ms (worst 15.6),  update 0.25 ms  render 0.75 ms,  7 entities");
}

class OverlayDrawing : public OffscreenVideoTest {
 protected:
  // The overlay over a mid-grey view in a w x h picture.
  static Bitmap Draw(int w, int h, const std::string& text) {
    Assets assets({NH_DEFAULT_ASSETS});
    RenderBackend backend(video_->renderer, assets, GameFontPath());
    backend.background = {0.5f, 0.5f, 0.5f, 1};
    OffscreenTarget target(video_->renderer, w, h);
    EXPECT_TRUE(target.ok());
    DrawList list;
    target.render(backend, list);
    backend.drawOverlayText(text, 18);
    return target.read();
  }
};

struct Tally {
  int white = 0, dark = 0, grey = 0;
};

Tally Count(const Bitmap& b, int x0, int y0, int x1, int y1) {
  Tally t;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = b.at(x, y);
      t.white += p[0] == 255 && p[1] == 255 && p[2] == 255;
      t.dark += p[0] < 60;
      t.grey += p[0] > 120 && p[0] < 136;
    }
  return t;
}

TEST_F(OverlayDrawing, ShowsOnADarkPanelAtTheViewsTopRight) {
  Bitmap b = Draw(1280, 720, "60.0 fps  16.7 ms (worst 17.0)\nupdate 0.10 ms  render 0.40 ms\n298 entities");
  ASSERT_FALSE(b.empty());
  // Top right, clear of the lives and the score.
  Tally corner = Count(b, 1080, 0, 1280, 60), away = Count(b, 0, 0, 200, 60);
  EXPECT_GT(corner.dark, 2000);  // the panel
  EXPECT_GT(corner.white, 50);   // the letters on it
  EXPECT_EQ(away.grey, 200 * 60);  // the view elsewhere untouched
}

TEST_F(OverlayDrawing, LettersStayOnWholePixelsWhereverTheViewSits) {
  const std::string text = "EEEE TTTT 1111 ||||\nupdate 0.10 ms";
  Tally straight = Count(Draw(1280, 720, text), 880, 0, 1280, 80);
  ASSERT_GT(straight.white, 50);
  // Views that start half a pixel in, across and down: the same letters, just as sharp.
  for (auto [w, h] : {std::pair{1281, 720}, std::pair{1280, 721}, std::pair{1283, 723}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Bitmap b = Draw(w, h, text);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(Count(b, w - 400, 0, w, 80).white, straight.white);
  }
}

}  // namespace
}  // namespace nh
