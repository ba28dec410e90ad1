#include "engine/math/number_text.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <version>

namespace nh {

#if defined(__cpp_lib_to_chars)

std::string FloatToText(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool TextToFloat(std::string_view s, float& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

#else

namespace {
// from_chars' general grammar: an optional minus, digits with at most one point (at
// least one digit), then optionally e or E, a sign and digits; or inf, infinity, nan.
bool InGrammar(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  std::string_view rest = s.substr(i);
  auto lower = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      if ((a[k] | 0x20) != b[k]) return false;
    return true;
  };
  if (lower(rest, "inf") || lower(rest, "infinity") || lower(rest, "nan")) return true;
  int digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') ++digits;
    else if (s[i] == '.' && !point) point = true;
    else break;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t k = j;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
    if (k > j) i = k;  // an exponent without digits is not part of the number
  }
  return i == s.size();
}
}  // namespace

std::string FloatToText(float v) {
  if (v != v) return "nan";
  if (v == INFINITY) return "inf";
  if (v == -INFINITY) return "-inf";
  // The fewest significant digits that read back as the same float (9 always do),
  // in scientific form; then, as to_chars does, the plain form where it is no longer.
  char sci[64];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, double(v));
    if (std::strtof(sci, nullptr) == v) break;
  }
  const std::string text = sci;
  const size_t e = text.find('e');
  const bool negative = text[0] == '-';
  std::string mantissa;  // the significant digits alone
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (text[i] != '.') mantissa += text[i];
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string plain = negative ? "-" : "";
  if (v == 0) {
    plain += "0";
  } else if (exponent >= 0 && mantissa.size() <= size_t(exponent + 1)) {
    char whole[64];  // a whole number: all its digits, exactly
    std::snprintf(whole, sizeof whole, "%.0f", double(v));
    plain = whole;
  } else if (exponent >= 0) {
    plain += mantissa.substr(0, size_t(exponent + 1)) + "." + mantissa.substr(size_t(exponent + 1));
  } else {
    plain += "0." + std::string(size_t(-exponent - 1), '0') + mantissa;
  }
  return plain.size() <= text.size() ? plain : text;
}

bool TextToFloat(std::string_view s, float& out) {
  if (s.empty() || s.size() > 200 || !InGrammar(s)) return false;
  const std::string text(s);
  errno = 0;
  out = std::strtof(text.c_str(), nullptr);  // correctly rounded, in the C locale the game runs in
  return errno != ERANGE;
}

#endif

}  // namespace nh
