/*
 * Holds the list of key names and checks names against it by exact, case-sensitive match. The
 * back-key test compares with its own three names instead of searching the list.
 */
#include "engine/input/keys.h"

#include <algorithm>

namespace nh {

const std::vector<std::string>& KeyNames() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (char c = 'A'; c <= 'Z'; ++c) n.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) n.emplace_back(1, c);
    for (const char* k : {"Space", "Return", "Escape", "Back", "Tab", "Backspace", "Shift", "Ctrl", "Alt", "Left",
                          "Right", "Up", "Down", "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack",
                          "PadLeftShoulder", "PadRightShoulder", "PadUp", "PadDown", "PadLeft", "PadRight"})
      n.emplace_back(k);
    return n;
  }();
  return names;
}

bool IsKeyName(std::string_view name) {
  const auto& n = KeyNames();
  return std::find(n.begin(), n.end(), name) != n.end();
}

bool IsBackKey(std::string_view name) { return name == "Escape" || name == "Back" || name == "PadBack"; }

}  // namespace nh
