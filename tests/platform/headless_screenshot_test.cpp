// --headless --frames N --screenshot FRAME:FILE: PNGs of the frames asked for.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/headless/runner.h"
#include "program_run.h"
#include "platform/sdl/sdl_app.h"
#include "session/app_options.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

// Converts whatever IMG_Load returns to RGBA32, so at() can count on four bytes a pixel in the
// order red, green, blue, alpha. If loading or converting fails, s stays null and at() must not be
// called, which is why the tests assert on s first. The destructor frees the surface, so pointers
// from at() last only as long as the Png.
struct Png {
  SDL_Surface* s = nullptr;
  explicit Png(const fs::path& p) {
    SDL_Surface* raw = IMG_Load(p.string().c_str());
    if (raw) s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    if (raw) SDL_FreeSurface(raw);
  }
  ~Png() {
    if (s) SDL_FreeSurface(s);
  }
  // Rows are stepped by pitch, not by width times 4, because SDL may pad them. The coordinates are
  // not checked against the picture's size.
  const uint8_t* at(int x, int y) const { return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4; }
};

// The process id keeps test programs running side by side apart. Within one process every call
// names the same directory, so each test removes it when done and the next starts with an empty
// one.
fs::path TempDir() {
  fs::path d = fs::temp_directory_path() / ("nh_shots_" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

AppOptions Options(int frames) {
  AppOptions o;
  o.headless = true;
  o.scene = "test";
  o.frames = frames;
  o.assetDir = NH_DEFAULT_ASSETS;
  return o;
}

TEST(HeadlessScreenshots, WritesEachRequestedFrame) {
  fs::path dir = TempDir();
  AppOptions o = Options(30);
  // Frames count from 1, so these are the very first and the very last of the 30 that run.
  o.screenshots = {{1, (dir / "first.png").string()}, {30, (dir / "last.png").string()}};
  ASSERT_EQ(RunHeadlessWithScreenshots(o), 0);
  Png first(dir / "first.png"), last(dir / "last.png");
  ASSERT_NE(first.s, nullptr) << IMG_GetError();
  ASSERT_NE(last.s, nullptr);
  EXPECT_EQ(first.s->w, 1280);
  EXPECT_EQ(first.s->h, 720);
  // The sky drifted between the two: the pictures differ, though not everywhere.
  int differ = 0, same = 0;
  // A grid of 160 x 90 samples. memcmp over 3 bytes compares the colour and leaves alpha out; any
  // nonzero result counts as different.
  for (int y = 0; y < 720; y += 8)
    for (int x = 0; x < 1280; x += 8) (std::memcmp(first.at(x, y), last.at(x, y), 3) ? differ : same)++;
  EXPECT_GT(differ, 100);
  EXPECT_GT(same, 100);
  fs::remove_all(dir);
}

TEST(HeadlessScreenshots, AFrameThatIsNotRunIsRefused) {
  fs::path dir = TempDir();
  // Just outside each end of a 10-frame run, whose frames are 1 to 10. Such a request returns 2,
  // where a failure to write the file returns 1.
  for (int frame : {0, 11}) {
    AppOptions o = Options(10);
    o.screenshots = {{frame, (dir / "x.png").string()}};
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunHeadlessWithScreenshots(o), 2) << frame;
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is not run"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(dir / "x.png"));
  }
  fs::remove_all(dir);
}

TEST(HeadlessScreenshots, AnUnwritableFileIsAnError) {
  AppOptions o = Options(1);
  // Frame 1 does run, so the request itself is valid and it is the writing that fails, the
  // directory being absent.
  o.screenshots = {{1, "/nonexistent-dir/shot.png"}};
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunHeadlessWithScreenshots(o), 1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("/nonexistent-dir/shot.png"), std::string::npos) << said;
}

TEST(HeadlessScreenshots, AReplaysFramesAndNoneBeyondIt) {
  fs::path dir = TempDir();
  AppOptions rec = Options(5);
  rec.recordFile = (dir / "r.nhr").string();
  ASSERT_EQ(HeadlessRunner(rec).run(), 0);
  // No frame count and no scene are given: the recording supplies the run, which ends after its 5
  // frames.
  AppOptions o = Options(0);
  o.scene.clear();
  o.replayFile = rec.recordFile;
  o.screenshots = {{3, (dir / "three.png").string()}};
  testing::internal::CaptureStderr();
  const int rc = RunHeadlessWithScreenshots(o);
  // The capture has to end before the next CaptureStderr, since GoogleTest allows one stderr
  // capture at a time.
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 0) << said;
  EXPECT_TRUE(fs::exists(dir / "three.png"));
  o.screenshots = {{9, (dir / "nine.png").string()}};
  testing::internal::CaptureStderr();
  // Frame 9 is found to be beyond the replay only when the run ends, hence 1 here and not the 2 of
  // a frame outside a given count.
  EXPECT_EQ(RunHeadlessWithScreenshots(o), 1);
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("nine.png: the run ended at frame 5"), std::string::npos) << said;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nh

namespace nh {
namespace {

// --size: the screenshot is the window's size; the 16:9 view sits in it with bars, and
// the overlay (the showcase's HUD) reaches into the side bars of a wide one.
TEST(HeadlessScreenshots, TakeTheWindowSizeAsked) {
  fs::path dir = TempDir();
  AppOptions o = Options(2);
  // At 1080 high the 16:9 view is 1920 wide, which leaves 600 pixels, 300 for each bar.
  o.windowW = 2520;
  o.windowH = 1080;
  o.screenshots = {{2, (dir / "wide.png").string()}};
  ASSERT_EQ(RunHeadlessWithScreenshots(o), 0);
  Png wide(dir / "wide.png");
  ASSERT_NE(wide.s, nullptr) << IMG_GetError();
  EXPECT_EQ(wide.s->w, 2520);
  EXPECT_EQ(wide.s->h, 1080);
  // Bars 300 px wide each side; the HUD's score label (top left) is drawn in the left one.
  int lit = 0;
  for (int y = 20; y < 100; ++y)
    for (int x = 0; x < 300; ++x) lit += wide.at(x, y)[0] > 150 && wide.at(x, y)[1] > 120;
  EXPECT_GT(lit, 50);
  int dark = 0;
  // Column 150 is the middle of the left bar, and rows 300 to 596 in steps of 4 make 75 samples,
  // so the expected 75 means every one is pure black.
  for (int y = 300; y < 600; y += 4) dark += wide.at(150, y)[0] == 0 && wide.at(150, y)[1] == 0 && wide.at(150, y)[2] == 0;
  EXPECT_EQ(dark, 75) << "no world in the bars";
  fs::remove_all(dir);
}

// A screenshot larger than a renderer takes is drawn scaled down, the same shape,
// with one line; never a target SDL cannot hold (16384 x 16384 would be a gigabyte).
struct BigShotCase {
  const char* size;
  int w, h;  // the picture written
  bool said;
};

TEST(HeadlessScreenshots, ASizeBeyondTheRendererIsScaledDownWithOneLine) {
  fs::path dir = TempDir();
  // The longer side is brought down to 8192 and the other by the same factor: 16384x64 halves to
  // 8192x32, and 100 x 8192 / 9000 is 91.02, written as 91. Exactly 8192 still fits, so it is
  // neither scaled nor reported.
  const BigShotCase cases[] = {{"16384x64", 8192, 32, true}, {"9000x100", 8192, 91, true}, {"8192x64", 8192, 64, false}};
  for (const BigShotCase& c : cases) {
    const fs::path shot = dir / "big.png";
    // Run as a separate program so the driver settings apply to it alone; 2>&1 brings its error
    // output into r.out, where the line is counted.
    ProgramRun r = RunCommand(std::string("SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software \"") + NH_BINARY + "\" --assets \"" +
                              NH_DEFAULT_ASSETS + "\" --headless --scene test --frames 1 --size " + c.size + " --screenshot 1:" +
                              shot.string() + " 2>&1");
    EXPECT_EQ(r.code, 0) << c.size << ": " << r.out;
    Png png(shot);
    ASSERT_NE(png.s, nullptr) << c.size << ": " << r.out;
    EXPECT_EQ(png.s->w, c.w) << c.size;
    EXPECT_EQ(png.s->h, c.h) << c.size;
    const std::string line = std::string("screenshots: ") + c.size + " is more than this renderer draws";
    size_t n = 0;
    for (size_t at = r.out.find(line); at != std::string::npos; at = r.out.find(line, at + 1)) ++n;
    EXPECT_EQ(n, c.said ? 1u : 0u) << c.size << ": " << r.out;
    // The cases share one file name, so a picture left behind could pass for the next case's.
    fs::remove(shot);
  }
  fs::remove_all(dir);
}

struct SizeCase {
  const char* text;
  bool ok;
  int w, h;
};

TEST(WindowSize, ParsesWxHAndRefusesTheRestWithAReason) {
  // Either case of the x will do. The refusals cover a missing side, a number too small or too
  // large, a minus sign, a letter o in place of a final zero, and empty text.
  const SizeCase cases[] = {{"2520x1080", true, 2520, 1080}, {"800X600", true, 800, 600}, {"64x64", true, 64, 64},
                            {"1280", false, 0, 0},           {"x720", false, 0, 0},        {"1280x", false, 0, 0},
                            {"12x720", false, 0, 0},         {"99999x720", false, 0, 0},   {"-5x720", false, 0, 0},
                            {"1280x72o", false, 0, 0},       {"", false, 0, 0}};
  for (const SizeCase& c : cases) {
    // No accepted size is -1, so finding it afterwards shows that a refused text did not write to
    // w.
    int w = -1, h = -1;
    std::string why;
    EXPECT_EQ(ParseWindowSize(c.text, w, h, &why), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.text;
      EXPECT_EQ(h, c.h) << c.text;
    } else {
      EXPECT_FALSE(why.empty()) << c.text;
      EXPECT_EQ(w, -1) << "left alone: " << c.text;
    }
  }
}

}  // namespace
}  // namespace nh
