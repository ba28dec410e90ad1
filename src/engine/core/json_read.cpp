/*
 * Turns JSON text or a file into a document or one error line, and converts single values into C++
 * types with range checks. ReadJsonFile checks the file's kind and size and hands its text to
 * ParseJsonText, which runs PreScan before the library's parser so that depth and huge numbers are
 * refused with a position. The conversions work on values of a parsed document and put the reason
 * for a refusal in `why`. On failure `out` keeps its old value in all of them, so a caller can
 * preset a default.
 */
#include "engine/core/json_read.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace nh {

using json = nlohmann::json;

namespace {

// What the parser itself would not say with a position: nesting too deep for the
// recursive code that walks documents, and numbers beyond a double.
bool PreScan(std::string_view t, std::string& what, int& line, int& col) {
  int depth = 0;
  line = 1;
  col = 1;
  bool inString = false;
  // `i` and `col` advance together. A newline sets col to 0 so that this step makes the next
  // character column 1.
  for (size_t i = 0; i < t.size(); ++i, ++col) {
    const char c = t[i];
    if (c == '\n') { ++line; col = 0; continue; }
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string and brackets after it
      // are not counted.
      if (c == '\\') { ++i; ++col; }
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') { inString = true; continue; }
    if (c == '[' || c == '{') {
      // 128 open levels pass; the bracket that opens the 129th fails, and line and col point at
      // it.
      if (++depth > kMaxJsonDepth) { what = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"; return false; }
      continue;
    }
    // A stray closer leaves the depth at 0; the parser reports it, as it does mismatched pairs.
    if (c == ']' || c == '}') { if (depth > 0) --depth; continue; }
    if (c == '-' || (c >= '0' && c <= '9')) {
      // Takes a run wider than JSON's number grammar; a malformed one such as 1-2 is left for the
      // parser to refuse. The copy below gives strtod the terminator that a string_view lacks.
      size_t e = i;
      while (e < t.size() && (std::isdigit(static_cast<unsigned char>(t[e])) || t[e] == '-' || t[e] == '+' || t[e] == '.' ||
                              t[e] == 'e' || t[e] == 'E'))
        ++e;
      std::string num(t.substr(i, e - i));
      errno = 0;
      const double v = std::strtod(num.c_str(), nullptr);
      // ERANGE is also set on underflow, where the result is tiny: 1e-400 passes, 1e400 does not.
      if (std::isinf(v) || (errno == ERANGE && std::fabs(v) > 1)) {
        if (num.size() > 24) num = num.substr(0, 20) + "...";
        what = "the number " + num + " is too large";
        return false;
      }
      // The loop header adds the last step: for 123 at i = 5, e is 8, col grows by 2 and i becomes
      // 7, then both move on by one.
      col += int(e - i) - 1;
      i = e - 1;
    }
  }
  return true;
}

}  // namespace

bool ParseJsonText(std::string_view text, const std::string& name, json& out, std::string& error) {
  std::string what;
  int line = 0, col = 0;
  if (!PreScan(text, what, line, col)) {
    error = name + ": line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + what;
    return false;
  }
  try {
    out = json::parse(text);
    return true;
  } catch (const json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 7: ..." -> "line 3, column 7: ..."
    what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    if (what.rfind("parse error at ", 0) == 0) what = what.substr(15);
    else if (what.rfind("parse error: ", 0) == 0) what = what.substr(13);
    // The parser quotes what it last read, which can be a whole line of the file: keep its end.
    const std::string quote = "last read: '";
    if (auto q = what.find(quote); q != std::string::npos) {
      const size_t from = q + quote.size();
      const size_t to = what.find("'; ", from);
      std::string read = what.substr(from, to == std::string::npos ? std::string::npos : to - from);
      // The fault lies at the end of what was read, so the last 40 characters are the ones kept.
      if (read.size() > 40) read = "..." + read.substr(read.size() - 40);
      for (char& c : read)
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
      what = what.substr(0, from) + read + (to == std::string::npos ? "'" : what.substr(to));
    }
    error = name + ": " + what;
    return false;
  }
}

bool ReadJsonFile(const std::filesystem::path& file, json& out, std::string& error) {
  std::error_code ec;
  // The error_code overloads report a failure through `ec` or a false result instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = file.string() + ": cannot be read (" + (std::filesystem::exists(file, ec) ? "not a regular file" : "no such file") + ")";
    return false;
  }
  const auto size = std::filesystem::file_size(file, ec);
  // Tested before the buffer below is allocated, so an oversized file costs no memory.
  if (ec || size > kMaxJsonBytes) {
    error = file.string() + ": " + (ec ? "cannot be read" : "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MB");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(size_t(size), '\0');
  // Asks for exactly the size found above, so a file that shrank since then fails here. An empty
  // file passes and is refused by the parser.
  if (!in || !in.read(text.data(), std::streamsize(text.size()))) {
    error = file.string() + ": cannot be read";
    return false;
  }
  return ParseJsonText(text, file.string(), out, error);
}

std::string JsonTypeName(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "int";
    case json::value_t::number_float: return "float";
    case json::value_t::string: return "string";
    case json::value_t::array: return "array";
    case json::value_t::object: return "object";
    default: return "value";
  }
}

std::string NumberText(double v) {
  // The shortest text that reads back as the same number: a float's own digits for
  // values that came from one, so 0.01f shows as 0.01.
  const bool isFloat = std::isfinite(v) && double(float(v)) == v;
  char b[40];
  // Whole numbers below 1e15 print without an exponent: 1e9 as 1000000000, where %g would give
  // 1e+09.
  if (std::floor(v) == v && std::fabs(v) < 1e15) {
    std::snprintf(b, sizeof b, "%.0f", v);
    return b;
  }
  // Precision grows until the text reads back as the same value; 17 digits are enough for any
  // double. 0.01f stops at 6 digits, since "0.01" already gives that float again.
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(b, sizeof b, "%.*g", digits, v);
    const double back = std::strtod(b, nullptr);
    if (isFloat ? float(back) == float(v) : back == v) break;
  }
  return b;
}

bool JsonToInt64(const json& j, long long lo, long long hi, long long& out, std::string& why) {
  auto range = [&](const std::string& v) {
    why = v + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
    return false;
  };
  // Comes before the signed case because is_number_integer is true for unsigned values too, and
  // one above LLONG_MAX would wrap there.
  if (j.is_number_unsigned()) {
    const auto u = j.get<unsigned long long>();
    // A negative hi is caught first, as its cast to unsigned would be huge. By the last test u is
    // no greater than hi, so its cast to signed is exact.
    if (hi < 0 || u > static_cast<unsigned long long>(hi) || static_cast<long long>(u) < lo) return range(std::to_string(u));
    out = static_cast<long long>(u);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<long long>();
    if (v < lo || v > hi) return range(std::to_string(v));
    out = v;
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // 3.0 goes on as 3 while 2.5 is refused. NaN is refused here too, since it differs from
    // itself.
    if (std::floor(d) != d) { why = "expected a whole number, got " + NumberText(d); return false; }
    // Compared as doubles first: a huge one must not reach the conversion.
    if (!(d >= double(lo) && d <= double(hi))) return range(NumberText(d));
    const auto v = static_cast<long long>(d);
    if (v < lo || v > hi) return range(NumberText(d));
    out = v;
    return true;
  }
  why = "expected a whole number, got " + JsonTypeName(j);
  return false;
}

bool JsonToInt(const json& j, int lo, int hi, int& out, std::string& why) {
  long long v = 0;
  if (!JsonToInt64(j, lo, hi, v, why)) return false;
  // The value lies between two ints, so narrowing loses nothing.
  out = int(v);
  return true;
}

bool JsonToDouble(const json& j, double lo, double hi, double& out, std::string& why) {
  if (!j.is_number()) { why = "expected a number, got " + JsonTypeName(j); return false; }
  const double d = j.get<double>();
  // Written as a negated "inside" test so that NaN, for which every comparison is false, is
  // refused.
  if (!(d >= lo && d <= hi)) { why = NumberText(d) + " is outside " + NumberText(lo) + ".." + NumberText(hi); return false; }
  out = d;
  return true;
}

bool JsonToFloat(const json& j, float lo, float hi, float& out, std::string& why) {
  double d = 0;
  if (!JsonToDouble(j, lo, hi, d, why)) return false;
  // Rounding to float cannot leave the range, because lo and hi are floats themselves.
  out = float(d);
  return true;
}

bool JsonToString(const json& j, std::string& out, std::string& why) {
  if (!j.is_string()) { why = "expected a string, got " + JsonTypeName(j); return false; }
  out = j.get<std::string>();
  return true;
}

}  // namespace nh
