#pragma once
#include <string>
#include <string_view>

namespace nh {

// Floats to and from text the way std::to_chars and std::from_chars do (the shortest
// text that reads back as the same float; the plain decimal grammar, nothing before or
// after it), also where the C++ library lacks their float forms (libc++ 14).
std::string FloatToText(float v);
// True when all of s is one number in that grammar; out is then the nearest float.
bool TextToFloat(std::string_view s, float& out);

}  // namespace nh
