#pragma once

namespace nh {

// std::bit_cast, also where the C++ library has none yet (libc++ 13 in the browser
// build); both compilers have the builtin.
template <class To, class From>
constexpr To BitCast(const From& v) {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, v);
}

// std::endian::native == std::endian::little, for the same libraries.
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

}  // namespace nh
