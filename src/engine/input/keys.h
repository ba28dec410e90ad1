#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace nh {

// The key and gamepad button names that data binds to buttons and front ends feed:
// letters "A".."Z", digits "0".."9", "Space", "Return", "Escape", "Back" (the phone's
// back key), "Tab", "Backspace", "Shift", "Ctrl", "Alt", "Left", "Right", "Up", "Down",
// and gamepad buttons "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack",
// "PadLeftShoulder", "PadRightShoulder", "PadUp", "PadDown", "PadLeft", "PadRight".
const std::vector<std::string>& KeyNames();
bool IsKeyName(std::string_view name);

// The keys that count as the back key.
bool IsBackKey(std::string_view name);

}  // namespace nh
