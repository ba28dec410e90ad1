// The window's frame pacing: a steady schedule where presenting does not wait, and a
// claimed vsync believed only while presents come no faster than the display.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/frame_pacer.h"

namespace nh {
namespace {

constexpr double kP = 1.0 / 60;

TEST(FramePacer, PeriodFollowsTheDisplayAndDefaultsTo60Hz) {
  struct Case {
    int hz;
    double period;
  };
  const Case cases[] = {{0, 1.0 / 60}, {60, 1.0 / 60}, {75, 1.0 / 75}, {144, 1.0 / 144}, {240, 1.0 / 240}, {29, 1.0 / 60}, {1000, 1.0 / 60}, {-1, 1.0 / 60}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FramePacer::PeriodFor(c.hz), c.period) << c.hz << " Hz";
}

// Frames that take `work` seconds each, sleeping what the pacer says; returns the sleeps.
std::vector<double> Sleeps(FramePacer& p, const std::vector<double>& work, double oversleep = 0) {
  std::vector<double> sleeps;
  double t = 0;
  for (double w : work) {
    t += w;
    double s = p.afterPresent(t);
    sleeps.push_back(s);
    t += s > 0 ? s + oversleep : 0;
  }
  return sleeps;
}

TEST(FramePacer, WithoutVsyncSleepsTheRestOfEachPeriod) {
  FramePacer p(kP, false);
  EXPECT_TRUE(p.pacing());
  auto s = Sleeps(p, std::vector<double>(5, 0.003));
  EXPECT_EQ(s[0], 0);  // the first present only starts the schedule
  for (size_t i = 1; i < s.size(); ++i) EXPECT_NEAR(s[i], kP - 0.003, 1e-9) << i;
}

TEST(FramePacer, ALateWakeShortensTheNextSleepSoTheRateHolds) {
  FramePacer p(kP, false);
  auto s = Sleeps(p, std::vector<double>(4, 0.003), 0.0005);
  EXPECT_NEAR(s[1], kP - 0.003, 1e-9);
  EXPECT_NEAR(s[2], kP - 0.003 - 0.0005, 1e-9);
  EXPECT_NEAR(s[3], kP - 0.003 - 0.0005, 1e-9);
}

TEST(FramePacer, AFramePastItsSlotStartsTheScheduleOver) {
  FramePacer p(kP, false);
  auto s = Sleeps(p, {0.003, 0.003, 0.025, 0.003, 0.003});
  EXPECT_EQ(s[2], 0);  // late: no sleep
  // and no hurrying after it: the next frames get whole periods again
  EXPECT_NEAR(s[3], kP - 0.003, 1e-9);
  EXPECT_NEAR(s[4], kP - 0.003, 1e-9);
}

struct VsyncCase {
  const char* name;
  double interval;  // seconds between presents
  bool paced;       // the pacer takes over
};

class ClaimedVsync : public ::testing::TestWithParam<VsyncCase> {};

TEST_P(ClaimedVsync, IsBelievedOnlyWhilePresentsKeepToTheDisplay) {
  const VsyncCase& c = GetParam();
  FramePacer p(kP, true);
  EXPECT_FALSE(p.pacing());
  int refuted = 0;
  double t = 0, slept = 0;
  for (int i = 0; i < 10 * FramePacer::kCheckFrames; ++i) {
    t += c.interval;
    double s = p.afterPresent(t);
    refuted += p.vsyncJustRefuted();
    if (!p.pacing()) {
      EXPECT_EQ(s, 0);
    }
    slept += s;
    t += s;
  }
  EXPECT_EQ(p.pacing(), c.paced);
  EXPECT_EQ(refuted, c.paced ? 1 : 0);
  EXPECT_EQ(slept > 0, c.paced);
}

INSTANTIATE_TEST_SUITE_P(Presents, ClaimedVsync,
                         ::testing::Values(VsyncCase{"WaitingForEachRefresh", kP, false},
                                           VsyncCase{"AFewPercentFast", kP * 0.95, false},  // a display a little off its nominal rate
                                           VsyncCase{"ReturningAtOnce", 0.0005, true},      // an offscreen surface
                                           VsyncCase{"AtOneAndAHalfTimesTheRate", kP / 1.5, true},
                                           VsyncCase{"AtDoubleTheRate", kP / 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nh
