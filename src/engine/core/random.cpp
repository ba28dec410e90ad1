#include "engine/core/random.h"

namespace nh {

void Random::seed(uint64_t seed, uint64_t stream) {
  state_ = 0;
  inc_ = (stream << 1u) | 1u;
  next();
  state_ += seed;
  next();
}

uint32_t Random::next() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = uint32_t(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  const uint32_t bound = uint32_t(int64_t(hi) - int64_t(lo));
  // Values below the threshold would favour the low residues: draw again.
  const uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const uint32_t r = next();
    if (r >= threshold) return int(int64_t(lo) + int64_t(r % bound));
  }
}

float Random::range(float lo, float hi) {
  if (!(hi > lo)) return lo;
  // 24 bits: every value is exact in a float, and 2^24 - 1 reaches 1 itself.
  const float u = float(next() >> 8) * (1.0f / 16777215.0f);
  const float span = hi - lo;
  const float v = span <= 3.4e38f ? lo + span * u : lo * (1 - u) + hi * u;  // a span past FLT_MAX
  return v > hi ? hi : v < lo ? lo : v;
}

}  // namespace nh
