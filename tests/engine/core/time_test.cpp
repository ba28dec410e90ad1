// Frame time (capped, scaled, unscaled, smoothed) and the seeded random source.
#include <set>

#include "engine/core/core_test_support.h"

namespace nh::coretest {
namespace {

// Drives a world with chosen real frame times and checks the clock values that come out, then
// checks the random draws of seeded worlds. A time case sets the fixed-step flag and the scale
// before stepping, and its expectations hold after the last step, while the two totals cover all
// steps. The random tests draw many values from a fixed seed, so range and spread checks give the
// same result on each run.
struct TimeCase {
  const char* name;
  bool fixedStep;
  std::vector<float> steps;  // real frame times, the last one is checked
  float timeScale;
  float dt, unscaled, smooth;  // expected after the last step
  double time, unscaledTime;
};

class FrameTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FrameTime, FollowsTheStepAndTheScale) {
  const TimeCase& c = GetParam();
  TestWorld t;
  t.w.setFixedStep(c.fixedStep);
  t.w.setTimeScale(c.timeScale);
  // Calls the world's own step with the given time, since the length of the frame is what is being
  // tested.
  for (float s : c.steps) t.w.step(s);
  EXPECT_FLOAT_EQ(t.w.deltaTime(), c.dt);
  EXPECT_FLOAT_EQ(t.w.unscaledDeltaTime(), c.unscaled);
  EXPECT_FLOAT_EQ(t.w.smoothDeltaTime(), c.smooth);
  EXPECT_NEAR(t.w.time().time, c.time, 1e-6);
  EXPECT_NEAR(t.w.time().unscaledTime, c.unscaledTime, 1e-6);
  EXPECT_EQ(t.w.time().frame, c.steps.size());
}

// The longest real frame that counts. As a float it is slightly off one third, which the 1e-6
// tolerance on the totals covers.
constexpr float kThird = 1.0f / 3.0f;
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTime,
    ::testing::Values(
        TimeCase{"Plain", false, {0.25f}, 1, 0.25f, 0.25f, 0.25f, 0.25, 0.25},
        TimeCase{"CappedAtAThird", false, {2.0f}, 1, kThird, kThird, kThird, kThird, kThird},
        TimeCase{"CapBeforeTheScale", false, {1.0f}, 0.5f, kThird * 0.5f, kThird, kThird * 0.5f, kThird * 0.5, kThird},
        TimeCase{"Scaled", false, {0.25f, 0.25f}, 2, 0.5f, 0.25f, 0.5f, 1.0, 0.5},
        TimeCase{"Paused", false, {0.25f, 0.25f}, 0, 0, 0.25f, 0, 0, 0.5},
        TimeCase{"SteadyRealTimeSmoothsToItself", false, {0.125f, 0.125f, 0.125f}, 1, 0.125f, 0.125f, 0.125f, 0.375, 0.375},
        TimeCase{"FixedStepSmoothedIsTheStep", true, {0.0625f, 0.0625f, 0.0625f}, 1, 0.0625f, 0.0625f, 0.0625f, 0.1875,
                 0.1875},
        TimeCase{"FixedStepScaled", true, {0.0625f, 0.0625f}, 0.5f, 0.03125f, 0.0625f, 0.03125f, 0.0625, 0.125}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(FrameTime, SmoothedFollowsAJumpGradually) {
  TestWorld t;
  t.w.setFixedStep(false);
  // Gives the smoothed value a steady history at 0.0625 before the jump.
  for (int i = 0; i < 10; ++i) t.w.step(0.0625f);
  t.w.step(0.25f);
  EXPECT_GT(t.w.smoothDeltaTime(), 0.0625f);
  EXPECT_LT(t.w.smoothDeltaTime(), 0.25f);
  float previous = t.w.smoothDeltaTime();
  for (int i = 0; i < 100; ++i) {
    t.w.step(0.25f);
    // The smoothed value may stand still but must not fall while it approaches the new frame time.
    EXPECT_GE(t.w.smoothDeltaTime(), previous);
    previous = t.w.smoothDeltaTime();
  }
  EXPECT_NEAR(previous, 0.25f, 1e-3f);
}

TEST(FrameTime, NegativeTimeScaleReadsZero) {
  TestWorld t;
  t.w.setTimeScale(-1);
  t.step();
  // The negative scale is already zero when read back, so time can stop but not run backwards.
  EXPECT_EQ(t.w.timeScale(), 0);
  EXPECT_EQ(t.w.deltaTime(), 0);
}

// ---- random ----

struct IntRangeCase {
  int lo, hi;
};

class RandomIntRange : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntRange, MaxIsExclusiveAndEveryValueComesUp) {
  const IntRangeCase& c = GetParam();
  TestWorld t;
  t.w.seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = t.w.randomRange(c.lo, c.hi);
    ASSERT_GE(v, c.lo);
    ASSERT_LT(v, c.hi);
    seen.insert(v);
  }
  // The range 5 to 15 must give ten distinct values, 5 through 14.
  EXPECT_EQ(int(seen.size()), c.hi - c.lo) << "with a fixed seed every value turns up in 2000 draws";
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomIntRange,
                         ::testing::Values(IntRangeCase{0, 1}, IntRangeCase{0, 2}, IntRangeCase{-3, 3}, IntRangeCase{5, 15}));

struct FloatRangeCase {
  float lo, hi;
};

class RandomFloatRange : public ::testing::TestWithParam<FloatRangeCase> {};

TEST_P(RandomFloatRange, StaysInsideAndSpreads) {
  const FloatRangeCase& c = GetParam();
  TestWorld t;
  t.w.seed(11);
  // Starts with the ends swapped, so the first draw replaces both.
  float lo = c.hi, hi = c.lo;
  for (int i = 0; i < 2000; ++i) {
    float v = t.w.randomRange(c.lo, c.hi);
    ASSERT_GE(v, c.lo);
    // The upper end is allowed here, unlike in the integer overload.
    ASSERT_LE(v, c.hi);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The extremes must lie within one percent of the ends: for -5 to 5, below -4.9 and above 4.9.
  EXPECT_LT(lo, c.lo + (c.hi - c.lo) * 0.01f);
  EXPECT_GT(hi, c.hi - (c.hi - c.lo) * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomFloatRange,
                         ::testing::Values(FloatRangeCase{0, 1}, FloatRangeCase{-5, 5}, FloatRangeCase{100, 100.5f}));

TEST(Random, EmptyRangeGivesItsMinimum) {
  TestWorld t;
  EXPECT_EQ(t.w.randomRange(4, 4), 4);
  EXPECT_EQ(t.w.randomRange(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameSequenceInAnyWorld) {
  auto draws = [](uint32_t seed) {
    TestWorld t;
    t.w.seed(seed);
    std::vector<float> v;
    // Even turns draw a float and odd turns an integer, so the comparison covers both overloads
    // taking turns on one generator.
    for (int i = 0; i < 50; ++i) v.push_back(i % 2 ? float(t.w.randomRange(0, 1000)) : t.w.randomRange(0.f, 1.f));
    return v;
  };
  EXPECT_EQ(draws(123), draws(123));
  EXPECT_NE(draws(123), draws(124));
}

}  // namespace
}  // namespace nh::coretest
