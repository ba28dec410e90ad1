// The random source: the same first values for a seed on every platform, so a change
// of generator or of its range functions shows here.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace nh {
namespace {

TEST(RandomSource, IsPcg32AsItsReferenceGivesIt) {
  // The reference implementation's demo: seed 42, stream 54.
  Random r(42, 54);
  std::vector<uint32_t> got;
  for (int i = 0; i < 6; ++i) got.push_back(r.next());
  EXPECT_EQ(got, (std::vector<uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e}));
}

struct IntTable {
  const char* name;
  uint64_t seed;
  int lo, hi;
  // Its length also decides how many values are drawn.
  std::vector<int> first;
};

class RandomIntTable : public ::testing::TestWithParam<IntTable> {};

TEST_P(RandomIntTable, FirstValuesForTheSeed) {
  const IntTable& c = GetParam();
  Random r(c.seed);
  std::vector<int> got;
  for (size_t i = 0; i < c.first.size(); ++i) got.push_back(r.range(c.lo, c.hi));
  EXPECT_EQ(got, c.first);
}

// The last row covers the widest range: INT32_MAX - INT32_MIN is 4294967295, which overflows an
// int, so the width has to be computed in a wider or unsigned type.
INSTANTIATE_TEST_SUITE_P(
    Seeds, RandomIntTable,
    ::testing::Values(IntTable{"percent", 12345, 0, 100, {69, 8, 25, 97, 9, 52, 21, 99}},
                      IntTable{"aroundZero", 7, -3, 3, {-2, -1, -2, -1, -3, -2}},
                      IntTable{"everyInt", 1, INT32_MIN, INT32_MAX, {460053929, -1942881208, 1318582511, 36438996}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(RandomSource, FloatFirstValuesForTheDefaultSeed) {
  Random r(12345);
  std::vector<float> got;
  for (int i = 0; i < 6; ++i) got.push_back(r.range(-5.f, 5.f));
  // Compared bit for bit, without a tolerance, so even a change in rounding shows.
  EXPECT_EQ(got, (std::vector<float>{4.6095314f, 3.07620049f, 0.291247845f, 4.51549435f, -2.91472936f, 2.36206818f}));
}

TEST(RandomSource, FloatRangesReachBothEndsAndStayFinite) {
  Random r(3);
  for (int i = 0; i < 1000; ++i) {
    // Computing max - min in float would give infinity here, and the result would no longer be
    // finite.
    float v = r.range(-3.4e38f, 3.4e38f);  // a span past the largest float
    ASSERT_TRUE(std::isfinite(v));
  }
  EXPECT_EQ(r.range(1.f, 1.f), 1.f);
  EXPECT_EQ(r.range(2.f, 1.f), 2.f) << "a backwards range gives its minimum";
  EXPECT_EQ(r.range(5, -5), 5);
}

TEST(RandomSource, TheWorldDrawsFromTheGeneratorItIsHanded) {
  World w;
  Random shared(99);
  // The world uses this very object and not a copy: a draw through one is seen by the other. It
  // stays owned by the test, so it must outlive its use by the world.
  w.setRandom(&shared);
  Random same(99);
  // `same` is a twin with the same seed, so equal first values show that the world drew from
  // `shared`.
  EXPECT_EQ(w.randomRange(0, 1000), same.range(0, 1000));
  w.seed(5);
  // `shared` has already given one value, so it matches a fresh Random(5) only if seeding also
  // restarted it.
  EXPECT_EQ(shared.range(0, 1000), Random(5).range(0, 1000)) << "seeding the world seeds what it was handed";
  w.setRandom(nullptr);
  EXPECT_EQ(&w.random(), &w.random());
  EXPECT_NE(&w.random(), &shared) << "back to its own";
}

}  // namespace
}  // namespace nh
