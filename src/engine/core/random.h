#pragma once
#include <cstdint>

namespace nh {

// PCG32 (O'Neill's XSH RR variant) with its own range functions, so a seed gives the
// same numbers with every compiler and standard library: no std::*_distribution.
class Random {
 public:
  static constexpr uint64_t kStream = 54;  // the reference implementation's demo stream
  explicit Random(uint64_t seed = 12345, uint64_t stream = kStream) { this->seed(seed, stream); }

  void seed(uint64_t seed, uint64_t stream = kStream);
  uint32_t next();
  // Whole numbers in [lo, hi); lo when the range is empty. Unbiased (rejection).
  int range(int lo, int hi);
  // [lo, hi], both ends included; lo when hi <= lo.
  float range(float lo, float hi);

 private:
  uint64_t state_ = 0, inc_ = 0;
};

}  // namespace nh
