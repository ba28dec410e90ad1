// The checked way into JSON: text becomes a document or one line with a place;
// numbers leave it only when they fit.
#include "engine/core/json_read.h"

#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>

namespace nh {
namespace {

using json = nlohmann::json;

// `error` is a fragment searched for in the message, not the whole message, so a case can pin the
// place, the reason or both.
struct TextCase {
  const char* name;
  std::string text;
  const char* error;  // nullptr: parses
};

class JsonText : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonText, ParsesOrSaysWhereAndWhy) {
  const TextCase& c = GetParam();
  // A marker that no case's text parses to. If a refused text still wrote a partial document, the
  // comparison with "untouched" below would catch it.
  json out = "untouched";
  std::string error;
  const bool ok = ParseJsonText(c.text, "in.json", out, error);
  if (!c.error) {
    EXPECT_TRUE(ok) << error;
    // The plain parser of the library is the yardstick: the checks for depth and number size must
    // not alter a document that passes them.
    EXPECT_EQ(out, json::parse(c.text));
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(error.rfind("in.json: ", 0), 0u) << error;
  EXPECT_NE(error.find(c.error), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Arrays inside arrays, with the innermost one empty: Nested(2) is "[[]]". The depth equals
// `levels`, and the bracket that first exceeds a limit of n stands in column n + 1.
std::string Nested(int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); }

// Columns count from 1 at the start of the offending token: in the second line of Syntax, a space,
// "b" and another space fill columns 1 to 5, so the stray 2 is in column 6. The depth messages
// spell out 128 and column 129, so changing kMaxJsonDepth means changing those texts as well. Too
// large is an error, but too small is not: 1e-400 simply becomes zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonText,
    ::testing::Values(TextCase{"Plain", R"({"a": [1, 2.5, -3e10, "x"]})", nullptr},
                      TextCase{"NumbersInStringsAreText", R"({"a": "1e400 [[[["})", nullptr},
                      TextCase{"EscapedQuote", R"(["a \" 1e400"])", nullptr},
                      TextCase{"TinyNumberIsZero", "[1e-400]", nullptr},
                      TextCase{"AtTheDepthLimit", Nested(kMaxJsonDepth), nullptr},
                      TextCase{"Syntax", "{\"a\": 1,\n \"b\" 2}", "line 2, column 6: syntax error"},
                      TextCase{"Empty", "", "line 1, column 1"},
                      TextCase{"HugeNumber", "{\"a\":\n  [1e400]}", "line 2, column 4: the number 1e400 is too large"},
                      TextCase{"HugeNegative", "[-1e400]", "line 1, column 2: the number -1e400 is too large"},
                      TextCase{"HugeInteger", "[" + std::string(400, '9') + "]", "the number 99999999999999999999... is too large"},
                      TextCase{"PastTheDepthLimit", Nested(kMaxJsonDepth + 1), "nested deeper than 128 levels"},
                      TextCase{"FarPastTheDepthLimit", Nested(100000), "line 1, column 129: nested deeper"},
                      TextCase{"BrokenSurrogate", R"(["\ud800"])", "surrogate"}),
    [](const auto& i) { return std::string(i.param.name); });

struct IntCase {
  const char* name;
  json value;
  long long lo, hi;
  long long want;      // when why is empty
  // Empty means the value must be accepted; otherwise it is the exact message, and `want` is
  // ignored.
  const char* why;
};

class JsonInts : public ::testing::TestWithParam<IntCase> {};

TEST_P(JsonInts, FitOrAreRefused) {
  const IntCase& c = GetParam();
  long long out = 12345;
  std::string why;
  const bool ok = JsonToInt64(c.value, c.lo, c.hi, out, why);
  if (!*c.why) {
    EXPECT_TRUE(ok) << why;
    EXPECT_EQ(out, c.want);
  } else {
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, 12345) << "nothing written";
    EXPECT_EQ(why, c.why);
  }
}

// The range has to be checked before any narrowing. 4294967297 is 2^32 + 1, so cut to 32 bits it
// would be 1 and pass as inside 1..10000. In the same way 18446744073709551615 read as a signed
// 64-bit number would be -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonInts,
    ::testing::Values(IntCase{"Plain", 7, 0, 10, 7, ""}, IntCase{"WholeFloat", 3.0, 0, 10, 3, ""},
                      IntCase{"Negative", -5, -10, 10, -5, ""},
                      IntCase{"BiggestUnsigned", json(18446744073709551615ull), 0, LLONG_MAX, 0,
                              "18446744073709551615 is outside 0..9223372036854775807"},
                      IntCase{"WouldWrapToOne", json(4294967297ll), 1, 10000, 0, "4294967297 is outside 1..10000"},
                      IntCase{"HugeFloat", 1e308, INT_MIN, INT_MAX, 0, "1e+308 is outside -2147483648..2147483647"},
                      IntCase{"Fraction", 2.5, 0, 10, 0, "expected a whole number, got 2.5"},
                      IntCase{"String", "3", 0, 10, 0, "expected a whole number, got string"},
                      IntCase{"Null", nullptr, 0, 10, 0, "expected a whole number, got null"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(JsonNumbers, FloatsStayWithinTheirRange) {
  float f = 0;
  std::string why;
  EXPECT_TRUE(JsonToFloat(json(0.25), 0.f, 1.f, f, why));
  EXPECT_EQ(f, 0.25f);
  // 1e39 is beyond the largest float, about 3.4e38, so it must be compared as a double.
  EXPECT_FALSE(JsonToFloat(json(1e39), -1e9f, 1e9f, f, why));
  EXPECT_EQ(why, "1e+39 is outside -1000000000..1000000000");
  EXPECT_FALSE(JsonToFloat(json("1"), 0.f, 1.f, f, why));
  EXPECT_EQ(why, "expected a number, got string");
  // Still the value from the first call: neither refusal wrote to it.
  EXPECT_EQ(f, 0.25f);
}

}  // namespace
}  // namespace nh
