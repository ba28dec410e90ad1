#include "engine/math/portable_math.h"

#include <cmath>
#include <cstdint>

#include "engine/math/bits.h"

// Everything here is plain double arithmetic on float arguments: the C++ standard
// and IEEE 754 fix each step's result, and the build forbids fused multiply-adds,
// so no compiler, CPU or C library can round any step differently. The only library
// calls are the exact ones (fabs, copysign, signbit, isnan, isinf, fmod).

namespace nh {

namespace {

// Round to the nearest integer, ties to even, for |t| < 2^51: adding and taking
// away 1.5 * 2^52 leaves no fraction bits to keep.
double RoundNearest(double t) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
  return (t + kShift) - kShift;
}

// pi/2 in four parts, the first three of 33 bits each, so k times any of them is
// exact for |k| <= 2^20.
constexpr double kPio2_1 = 1.57079632673412561417e+00;
constexpr double kPio2_2 = 6.07710050630396597660e-11;
constexpr double kPio2_3 = 2.02226624871116645580e-21;
constexpr double kPio2_3t = 8.47842766036889956997e-32;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPiD = 3.14159265358979311600e+00;
constexpr double kPio2D = 1.57079632679489655800e+00;
constexpr double kPio4D = 7.85398163397448278999e-01;

// x = r + q * pi/2 with |r| <= pi/4 (a hair more where q rounds), q taken mod 4.
double ReduceQuarter(float x, int& quadrant) {
  double d = x;
  // Beyond about 1.6e6 radians no angle in a game means anything: fold it into one
  // turn first, exactly (fmod is exact), so the result is at least the same everywhere.
  if (std::fabs(d) >= 1.6e6) d = std::fmod(d, 4 * kPio2_1);
  const double k = RoundNearest(d * kTwoOverPi);
  const double r = ((d - k * kPio2_1) - k * kPio2_2) - (k * kPio2_3 + k * kPio2_3t);
  quadrant = static_cast<int>(static_cast<long long>(k) & 3);
  return r;
}

// Taylor series of sin and cos on |r| <= pi/4, to well under a double's last bit.
double SinKernel(double r) {
  const double z = r * r;
  constexpr double s3 = -1.0 / 6, s5 = 1.0 / 120, s7 = -1.0 / 5040, s9 = 1.0 / 362880,
                   s11 = -1.0 / 39916800, s13 = 1.0 / 6227020800.0, s15 = -1.0 / 1307674368000.0,
                   s17 = 1.0 / 355687428096000.0;
  const double p = s3 + z * (s5 + z * (s7 + z * (s9 + z * (s11 + z * (s13 + z * (s15 + z * s17))))));
  return r + r * z * p;
}

double CosKernel(double r) {
  const double z = r * r;
  constexpr double c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320, c10 = -1.0 / 3628800,
                   c12 = 1.0 / 479001600, c14 = -1.0 / 87178291200.0, c16 = 1.0 / 20922789888000.0,
                   c18 = -1.0 / 6402373705728000.0;
  const double p = c4 + z * (c6 + z * (c8 + z * (c10 + z * (c12 + z * (c14 + z * (c16 + z * c18))))));
  return (1.0 - 0.5 * z) + z * z * p;
}

// atan of 0 <= z <= 1: the angle halved three times (tan(a/2) = t / (1 + sqrt(1 + t^2)))
// brings it under tan(pi/32) ~ 0.0985, where a short series is exact to double.
double AtanUnit(double z) {
  for (int i = 0; i < 3; ++i) z = z / (1.0 + std::sqrt(1.0 + z * z));
  const double w = z * z;
  double sum = 0;
  for (int n = 19; n >= 3; n -= 2) sum = ((n / 2) % 2 ? -1.0 : 1.0) / n + w * sum;
  return 8.0 * (z + z * w * sum);
}

}  // namespace

void SinCos(float x, float& s, float& c) {
  if (std::isnan(x) || std::isinf(x)) {
    s = c = x - x;  // NaN
    return;
  }
  int q = 0;
  const double r = ReduceQuarter(x, q);
  const double sr = SinKernel(r), cr = CosKernel(r);
  switch (q) {
    case 0: s = float(sr); c = float(cr); break;
    case 1: s = float(cr); c = float(-sr); break;
    case 2: s = float(-sr); c = float(-cr); break;
    default: s = float(-cr); c = float(sr); break;
  }
  if (x == 0) s = x;  // sin(-0) is -0
}

float Sin(float x) {
  float s, c;
  SinCos(x, s, c);
  return s;
}

float Cos(float x) {
  float s, c;
  SinCos(x, s, c);
  return c;
}

float Atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool xNeg = std::signbit(x);
  if (y == 0) return xNeg ? float(std::copysign(kPiD, double(y))) : y;
  if (x == 0) return float(std::copysign(kPio2D, double(y)));
  double t;
  if (std::isinf(x)) {
    t = std::isinf(y) ? (xNeg ? 3 * kPio4D : kPio4D) : (xNeg ? kPiD : 0.0);
  } else if (std::isinf(y)) {
    t = kPio2D;
  } else {
    const double ax = std::fabs(double(x)), ay = std::fabs(double(y));
    t = ay <= ax ? AtanUnit(ay / ax) : kPio2D - AtanUnit(ax / ay);
    if (xNeg) t = kPiD - t;
  }
  return float(std::copysign(t, double(y)));
}

float Exp(float x) {
  if (std::isnan(x)) return x;
  const double d = x;
  if (d > 89.0) return INFINITY;
  if (d < -104.0) return 0.0f;
  // x = k ln2 + r, |r| <= ln2 / 2; ln2's first part has enough zero bits below it
  // that k times it is exact.
  constexpr double kLn2Hi = 6.93147180369123816490e-01, kLn2Lo = 1.90821492927058770002e-10,
                   kInvLn2 = 1.44269504088896338700e+00;
  const double k = RoundNearest(d * kInvLn2);
  const double r = (d - k * kLn2Hi) - k * kLn2Lo;
  double p = 0;
  constexpr double kInvFact[] = {1.0, 1.0, 1.0 / 2, 1.0 / 6, 1.0 / 24, 1.0 / 120, 1.0 / 720, 1.0 / 5040,
                                 1.0 / 40320, 1.0 / 362880, 1.0 / 3628800, 1.0 / 39916800, 1.0 / 479001600,
                                 1.0 / 6227020800.0};
  for (int n = 13; n >= 0; --n) p = kInvFact[n] + r * p;
  // 2^k built from its bits: k is within a double's normal exponents here.
  const double scale = BitCast<double>(static_cast<uint64_t>(static_cast<long long>(k) + 1023) << 52);
  return float(p * scale);
}

}  // namespace nh

// The same functions under C names, for libraries built from source that are pointed
// at them (engine/math/portable_libm.h).
extern "C" {
float nh_sinf(float x) { return nh::Sin(x); }
float nh_cosf(float x) { return nh::Cos(x); }
float nh_atan2f(float y, float x) { return nh::Atan2(y, x); }
float nh_expf(float x) { return nh::Exp(x); }
}
