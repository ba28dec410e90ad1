/*
 * Pins the float results of the engine's own Sin, Cos, Atan2 and Exp, down to the last bit. Tables
 * of known values cover ordinary arguments and the edges, a sweep compares many more against the
 * double functions of the standard library, and the remaining tests cover zeros, not-a-number and
 * very large angles. A change to the implementation that moves a result by a single rounding step
 * is meant to fail here.
 */
#include "engine/math/portable_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace nh {
namespace {

// Exact float results (the true value rounded to the nearest float).
struct SinCosCase { float x, sin, cos; };
// Hex literals state each float exactly. 0x1.921fb6p+0 is the float nearest to a quarter turn, not
// the quarter turn itself, so its cosine is about -4.4e-8 and not 0.
const SinCosCase kSinCos[] = {
    {0x1p-1f, 0x1.eaee88p-2f, 0x1.c1528p-1f},          {0x1p+0f, 0x1.aed548p-1f, 0x1.14a28p-1f},
    {-0x1p+0f, -0x1.aed548p-1f, 0x1.14a28p-1f},        {0x1.921fb6p+0f, 0x1p+0f, -0x1.777a5cp-25f},
    {0x1.921fb6p+1f, -0x1.777a5cp-24f, -0x1p+0f},      {-0x1.4p+1f, -0x1.326afp-1f, -0x1.9a2f7ep-1f},
    {0x1.4p+3f, -0x1.1689fp-1f, -0x1.ad9ac8p-1f},      {0x1.9p+6f, -0x1.03425cp-1f, 0x1.b981dcp-1f},
    {0x1.f4p+9f, 0x1.a75cc2p-1f, 0x1.1ff026p-1f},      {0x1.81cd6cp+13f, -0x1.68961p-1f, 0x1.6b7c4p-1f},
    {0x1.0624dep-10f, 0x1.0624dcp-10f, 0x1.fffffp-1f}, {0x1.b7cdfep-34f, 0x1.b7cdfep-34f, 0x1p+0f},
    {0x1.921fb6p+2f, 0x1.777a5cp-23f, 0x1p+0f},        {0x1.921fb6p-1f, 0x1.6a09e6p-1f, 0x1.6a09e6p-1f},
};

struct Atan2Case { float y, x, angle; };
// The order is y, x, angle, as in the call. The sign of a zero matters: (0, -0) gives half a turn,
// and (-1, infinity) gives -0.
const Atan2Case kAtan2[] = {
    {1, 1, 0x1.921fb6p-1f},           {1, -1, 0x1.2d97c8p+1f},          {-1, -1, -0x1.2d97c8p+1f},
    {-1, 1, -0x1.921fb6p-1f},         {0.5f, 2, 0x1.f5b76p-3f},         {2, 0.5f, 0x1.5368cap+0f},
    {0x1.79ca1p-67f, 1, 0x1.79ca1p-67f}, {3, -4, 0x1.3fc176p+1f},       {-7.25f, 0.125f, -0x1.8db5e4p+0f},
    {1, 0x1.93e594p+99f, 0x1.4484cp-100f},
    // The edges C gives: signed zeros, the axes and infinities.
    {0.f, 1, 0.f},                    {0.f, -0.f, 0x1.921fb6p+1f},      {-0.f, -1, -0x1.921fb6p+1f},
    {5, 0.f, 0x1.921fb6p+0f},         {-5, -0.f, -0x1.921fb6p+0f},      {INFINITY, INFINITY, 0x1.921fb6p-1f},
    {-INFINITY, -INFINITY, -0x1.2d97c8p+1f}, {1, -INFINITY, 0x1.921fb6p+1f}, {-1, INFINITY, -0.f},
    {INFINITY, 3, 0x1.921fb6p+0f},
};

struct ExpCase { float x, exp; };
// The edges lie around the limits of float: 88.5 still fits and 89 overflows to infinity, -100
// gives a subnormal number and -110 goes to 0.
const ExpCase kExp[] = {
    {0, 1},                              {1, 0x1.5bf0a8p+1f},           {-1, 0x1.78b564p-2f},
    {0.5f, 0x1.a61298p+0f},              {-0x1.111112p-6f, 0x1.f78992p-1f}, {10, 0x1.5829dcp+14f},
    {-10, 0x1.7cd79cp-15f},              {50, 0x1.19103ep+72f},         {88.5f, 0x1.99b988p+127f},
    {-87, 0x1.666d0ep-126f},             {-100, 0x1.bp-145f},           {-0x1.a36e2ep-14f, 0x1.fff2e4p-1f},
    {89, INFINITY},                      {-110, 0},                     {INFINITY, INFINITY},
    {-INFINITY, 0},
};

TEST(PortableMath, KnownValues) {
  for (const auto& c : kSinCos) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x);
    // Bits are compared because == takes 0 and -0 for equal.
    EXPECT_EQ(std::bit_cast<uint32_t>(Sin(c.x)), std::bit_cast<uint32_t>(c.sin));
    EXPECT_EQ(std::bit_cast<uint32_t>(Cos(c.x)), std::bit_cast<uint32_t>(c.cos));
  }
  for (const auto& c : kAtan2) {
    SCOPED_TRACE(testing::Message() << "y = " << c.y << ", x = " << c.x);
    EXPECT_EQ(std::bit_cast<uint32_t>(Atan2(c.y, c.x)), std::bit_cast<uint32_t>(c.angle));
  }
  for (const auto& c : kExp) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x);
    EXPECT_EQ(std::bit_cast<uint32_t>(Exp(c.x)), std::bit_cast<uint32_t>(c.exp));
  }
}

TEST(PortableMath, ZerosAndNotANumber) {
  EXPECT_TRUE(std::signbit(Sin(-0.f)));
  // Sine keeps the sign of a zero argument, while cosine gives 1 for either zero.
  EXPECT_FALSE(std::signbit(Sin(0.f)));
  EXPECT_EQ(Cos(-0.f), 1.f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float x : {nan, INFINITY, -INFINITY}) {
    EXPECT_TRUE(std::isnan(Sin(x))) << x;
    EXPECT_TRUE(std::isnan(Cos(x))) << x;
  }
  EXPECT_TRUE(std::isnan(Atan2(nan, 1)));
  EXPECT_TRUE(std::isnan(Atan2(1, nan)));
  EXPECT_TRUE(std::isnan(Exp(nan)));
}

// Over a dense sweep of the angles a game uses, each result is the true one rounded
// to float (glibc's double functions are correct to well under a float's rounding
// step, so the double result rounded is that), and the symmetries hold exactly.
TEST(PortableMath, SweepIsCorrectlyRoundedAndSymmetric) {
  // Rounding misses are counted, so a failure tells how many there are. A broken symmetry stops
  // the test at once and names the angle.
  int wrong = 0, total = 0;
  // 400 / 0.00731 is about 54,700 samples; the check on total below makes sure that the loop
  // really ran.
  for (float x = -200.f; x < 200.f; x += 0.00731f) {
    ++total;
    const float s = Sin(x), c = Cos(x);
    wrong += s != float(std::sin(double(x)));
    wrong += c != float(std::cos(double(x)));
    ASSERT_EQ(Sin(-x), -s) << x;
    ASSERT_EQ(Cos(-x), c) << x;
    float s2, c2;
    // The combined call must agree with the two single ones, or results would depend on which a
    // caller picks.
    SinCos(x, s2, c2);
    ASSERT_EQ(s2, s);
    ASSERT_EQ(c2, c);
    // This line runs through three quadrants, with y changing sign near x = -4.05. The call with
    // -y below covers the fourth.
    const float y = 0.37f * x + 1.5f;
    const float a = Atan2(y, x);
    wrong += a != float(std::atan2(double(y), double(x)));
    ASSERT_EQ(Atan2(-y, x), -a) << y << ", " << x;
    // The factor keeps the argument within about -88..88, just short of overflow at the top and
    // down among the subnormal results at the bottom.
    const float e = Exp(x * 0.44f);
    wrong += e != float(std::exp(double(x * 0.44f)));
  }
  EXPECT_GT(total, 50000);
  // Four results are counted per sample: sine, cosine, angle and exponential.
  EXPECT_EQ(wrong, 0) << "of " << 4 * total;
}

// Large angles are folded into a turn first; the result stays a sine.
TEST(PortableMath, LargeAnglesStayOnTheCircle) {
  for (float x : {2e6f, -3.5e7f, 1e20f, -3e38f}) {
    const float s = Sin(x), c = Cos(x);
    // Checks only that the pair lies on the unit circle, not that it belongs to the right angle.
    EXPECT_NEAR(double(s) * s + double(c) * c, 1.0, 1e-6) << x;
  }
}

}  // namespace
}  // namespace nh
