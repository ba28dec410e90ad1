/*
 * Checks how far a scrolling picture's texture offset moves, frame by frame, in the two modes the
 * field can take. In normal mode the offset moves by frame time over the divider from the first
 * frame on. In start-up mode the picture stands still for one second, then its step grows a little
 * each frame until it reaches the normal one. The mode is settled on the first step, from a static
 * switch and the scene's own flag, so a test must set both before it steps.
 */
#include "game/enemies/ScrollField.h"

#include <cmath>

#include "engine/render/renderers.h"
#include "game/enemies/BgHandler.h"
#include "game/game_test_support.h"

namespace nh::game {
namespace {

using testing::GameWorld;
// A step that is exact in binary, so the one-second wait ends on a known frame.
constexpr float kDt = 1.0f / 64.0f;

// A rig left as built starts in the waiting mode, because bgstarter is 1 at process start. Tests
// of normal scrolling set it to 0 first.
struct FieldRig {
  GameWorld g;
  Entity* e = nullptr;
  ScrollField* f = nullptr;
  MeshRenderer* mesh = nullptr;
  FieldRig() {
    e = g.w.create("Background");
    mesh = e->add<MeshRenderer>();
    f = e->add<ScrollField>();
  }
  float offset() const { return mesh->textureOffset.x; }
  void step(int n = 1) { g.step(n, kDt); }
};

struct ModeCase {
  const char* name;
  int bgstarter;
  bool sceneStartup;
  bool startupAfterFirstFrame;
};

class ScrollFieldMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ScrollFieldMode, FirstFrameFixesTheModeAndResetsTheDelay) {
  const ModeCase& c = GetParam();
  FieldRig r;
  BgHandler::bgstarter = c.bgstarter;
  r.f->startupdelay = c.sceneStartup;
  r.f->delay = 7;  // replaced on the first frame
  r.step();
  EXPECT_EQ(r.f->startupdelay, c.startupAfterFirstFrame);
  if (c.startupAfterFirstFrame) {
    // The 7 gives way to 1, and the same frame already counts down, leaving 63/64.
    EXPECT_FLOAT_EQ(r.f->delay, 1 - kDt);
    EXPECT_EQ(r.offset(), 0) << "still while waiting";
  } else {
    EXPECT_FLOAT_EQ(r.offset(), kDt / 25) << "normal mode scrolls from the first frame";
  }
}

// Either switch alone is enough for the wait: bgstarter at 1 or the scene's own flag. Only with
// both off does scrolling start at once.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollFieldMode,
                         ::testing::Values(ModeCase{"launchSession", 1, false, true},
                                           ModeCase{"launchSessionSceneStartup", 1, true, true},
                                           ModeCase{"afterPlay", 0, false, false},
                                           ModeCase{"afterPlaySceneStartup", 0, true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ScrollField, TheSwitchStartsAtOneSoTheFirstFieldWaits) {
  FieldRig r;  // statics restored to process start
  r.step();
  EXPECT_TRUE(r.f->startupdelay);
}

struct NormalCase {
  const char* name;
  float divider;
  bool moveforward;
  float timeScale;
  int frames;
};

class ScrollFieldNormal : public ::testing::TestWithParam<NormalCase> {};

TEST_P(ScrollFieldNormal, StepsByFrameTimeOverDivider) {
  const NormalCase& c = GetParam();
  FieldRig r;
  BgHandler::bgstarter = 0;
  r.f->SpeedDivider = c.divider;
  r.f->moveforward = c.moveforward;
  r.g.w.setTimeScale(c.timeScale);
  r.step(c.frames);
  const float step = kDt * c.timeScale / c.divider;
  EXPECT_NEAR(r.offset(), (c.moveforward ? -1 : 1) * step * c.frames, 1e-5f);
  // speed stays positive whichever way the picture moves; moveforward only turns the sign of the
  // offset.
  EXPECT_FLOAT_EQ(r.f->speed, step);
  EXPECT_EQ(r.mesh->textureOffset.y, 0);
}

// At divider 25 a frame moves 1/64/25 = 0.000625, so 64 frames give 0.04. The fast layer moves
// 1/256 a frame, and 640 frames give 2.5.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollFieldNormal,
                         ::testing::Values(NormalCase{"defaultDivider", 25, false, 1, 64},
                                           NormalCase{"backwards", 25, true, 1, 64},
                                           NormalCase{"fastLayer", 4, false, 1, 640},
                                           NormalCase{"halfTimeScale", 25, false, 0.5f, 64},
                                           NormalCase{"frozen", 25, false, 0, 64}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ScrollField, DefaultNormalModeMovesOneWidthIn25Seconds) {
  FieldRig r;
  BgHandler::bgstarter = 0;
  r.step(25 * 64);
  EXPECT_NEAR(r.offset(), 1.0f, 1e-3f);
}

// Hours into a scene the offset is far out (a paused stage in start-up mode keeps its
// per-frame step): the picture still moves by its whole step each frame, showing the
// same place a whole number of repeats away.
struct FarCase {
  const char* name;
  float start;
  bool moveforward;
};

class ScrollFieldFarOut : public ::testing::TestWithParam<FarCase> {};

TEST_P(ScrollFieldFarOut, StillMovesByItsStep) {
  const FarCase& c = GetParam();
  FieldRig r;
  BgHandler::bgstarter = 0;
  r.f->moveforward = c.moveforward;
  r.mesh->textureOffset.x = c.start;
  r.step(64);
  const double moved = (c.moveforward ? -1.0 : 1.0) * 64 * kDt / 25;
  double shown = double(r.offset()) - double(c.start);
  // The offset may have been brought back by whole repeats. Going from 4096.25 to 0.29, say, gives
  // -4095.96; less the expected 0.04 that rounds to -4096, and taking it away leaves 0.04.
  shown -= std::round(shown - moved);  // whole repeats look the same
  EXPECT_NEAR(shown, moved, 1e-5) << "offset now " << r.offset();
  EXPECT_LT(std::fabs(r.offset()), 17.f) << "kept near the picture's first repeats";
}

// Near 1048576 neighbouring floats lie 0.125 apart, so a step of 0.000625 added there would be
// rounded away and the picture would stop. The last case passes 16 on its second frame.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollFieldFarOut,
                         ::testing::Values(FarCase{"hoursForwards", 4096.25f, false},
                                           FarCase{"hoursBackwards", -4096.25f, true},
                                           FarCase{"daysForwards", 1048576.5f, false},
                                           FarCase{"justBelowTheFold", 15.999f, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Frames during which the picture stands still at the start, by time scale: the wait
// is one second of smoothed frame time.
struct WaitCase {
  const char* name;
  float timeScale;
  int stillFrames;
};

class ScrollFieldWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ScrollFieldWait, StillForOneSecondOfSmoothedTime) {
  const WaitCase& c = GetParam();
  FieldRig r;
  r.g.w.setTimeScale(c.timeScale);
  r.step(c.stillFrames);
  EXPECT_EQ(r.offset(), 0);
  EXPECT_EQ(r.f->startspeed, 0);
  r.step();
  EXPECT_GT(r.offset(), 0) << "the ramp starts on the frame the wait reaches 0";
  EXPECT_FLOAT_EQ(r.f->startspeed, kDt * c.timeScale / 3000);
}

// Each frame takes 1/64 s times the time scale off a wait of 1. At full speed 63 frames leave 1/64
// and the 64th reaches 0; at half speed it is the 128th, at a quarter the 256th.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollFieldWait,
                         ::testing::Values(WaitCase{"fullSpeed", 1, 63}, WaitCase{"halfSpeed", 0.5f, 127},
                                           WaitCase{"quarterSpeed", 0.25f, 255}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ScrollField, WaitCountsDownOnceBelowZeroThenStops) {
  FieldRig r;
  r.step(64);
  // The exact comparison holds because 1/64 subtracts without rounding. At 0 the countdown still
  // runs once more, and it stops at the first value below 0.
  EXPECT_EQ(r.f->delay, 0);
  r.step();
  EXPECT_EQ(r.f->delay, -kDt);
  r.step(10);
  EXPECT_EQ(r.f->delay, -kDt) << "no longer changed once below 0";
}

TEST(ScrollField, FrozenTimeKeepsTheStartUpWaitForever) {
  FieldRig r;
  r.g.w.setTimeScale(0);
  r.step(500);
  EXPECT_EQ(r.f->delay, 1);
  EXPECT_EQ(r.offset(), 0);
}

TEST(ScrollField, RampGrowsPerFrameUntilItPassesTheNormalStep) {
  for (float divider : {25.0f, 50.0f, 10.0f}) {
    SCOPED_TRACE(divider);
    FieldRig r;
    r.f->SpeedDivider = divider;
    r.step(63);  // the wait
    const float normal = kDt / divider;
    // The step grows by 1/3000 of the frame time, so reaching frame time over divider takes 3000 /
    // divider frames: 120, 60 and 300 here, well within the 1000 that are run.
    const float inc = kDt / 3000;
    int growing = 0;
    float last = 0, offset = 0;
    for (int i = 0; i < 1000; ++i) {
      r.step();
      if (r.f->startspeed > last) ++growing;
      EXPECT_LE(r.f->startspeed - last, inc * 1.0001f) << "one increment per frame at most";
      last = r.f->startspeed;
      offset += r.f->startspeed;
      ASSERT_NEAR(r.offset(), offset, 1e-4f) << "the applied step is startspeed itself";
    }
    // 3000 / divider frames of growth, give or take one for rounding.
    EXPECT_NEAR(growing, 3000 / divider, 1.0);
    // startspeed is not trimmed back to the normal step, so it may end up to one increment above
    // it.
    EXPECT_GE(r.f->startspeed, normal);
    EXPECT_LE(r.f->startspeed, normal + inc * 1.0001f);
  }
}

TEST(ScrollField, RampedFieldIgnoresTheTimeScale) {
  FieldRig r;
  // 200 frames are past the 120 the ramp needs, so the step is full-grown when time is frozen.
  r.step(63 + 200);
  const float ramped = r.f->startspeed;
  ASSERT_GT(ramped, 0);
  r.g.w.setTimeScale(0);
  const float before = r.offset();
  r.step(10);
  EXPECT_NEAR(r.offset() - before, ramped * 10, 1e-6f) << "still moves by the same step per frame";
  EXPECT_EQ(r.f->startspeed, ramped) << "a zero frame time only stops the growth";
  EXPECT_EQ(r.f->speed, 0);
}

TEST(ScrollField, HalvedFrameRateRampsToTheLargerStep) {
  FieldRig r;
  r.step(63);
  // Steps the world directly, at twice the frame time, once the wait is over. The target becomes
  // 0.00125 and the growth doubles with it, so the ramp still takes about 120 frames.
  r.g.step(400, 2 * kDt);
  EXPECT_GE(r.f->startspeed, 2 * kDt / 25);
  EXPECT_LE(r.f->startspeed, 2 * kDt / 25 + 2 * kDt / 3000 * 1.0001f);
}

TEST(ScrollField, StartSpeedAboveTheNormalStepSkipsTheRamp) {
  FieldRig r;
  // Sixteen times the normal 0.000625, so the ramp has nothing to add. The wait still applies, and
  // frames 64 to 84 move 0.01 each, 0.21 in all.
  r.f->startspeed = 0.01f;
  r.f->moveforward = true;
  r.step(64 + 20);
  EXPECT_EQ(r.f->startspeed, 0.01f);
  EXPECT_NEAR(r.offset(), -0.01f * 21, 1e-5f) << "21 frames after the wait, shrinking";
}

TEST(ScrollField, MissingMeshIsReportedOnceAndSkipped) {
  GameWorld g;
  Entity* e = g.w.create("Bare");
  auto* f = e->add<ScrollField>();
  // Normal mode scrolls from the first frame, so all five steps meet the absent mesh, yet one
  // error is logged and speed is still worked out.
  BgHandler::bgstarter = 0;
  g.step(5, kDt);
  auto errors = g.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Bare"), std::string::npos);
  EXPECT_NE(errors[0].find("mesh"), std::string::npos);
  EXPECT_FLOAT_EQ(f->speed, kDt / 25);
}

TEST(ScrollField, ZeroDividerStandsStillInsteadOfRunningAway) {
  FieldRig r;
  BgHandler::bgstarter = 0;
  // Frame time over 0 would be infinite in float. The offset stays 0 instead, with one error for
  // ten frames.
  r.f->SpeedDivider = 0;
  r.step(10);
  EXPECT_EQ(r.offset(), 0);
  EXPECT_EQ(r.g.errors().size(), 1u);
}

}  // namespace
}  // namespace nh::game
