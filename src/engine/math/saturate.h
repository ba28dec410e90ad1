#pragma once
#include <climits>

namespace nh {

// a + b held within an int: a counter at its end stays there instead of wrapping.
inline int AddSaturated(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT_MAX : INT_MIN;
}

}  // namespace nh
