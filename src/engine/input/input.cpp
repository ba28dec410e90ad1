#include "engine/input/input.h"

namespace nh {

// Placeholder until the input system lands.
float GetAxis(const std::string&) { return 0; }
bool BackPressed() { return false; }

}  // namespace nh
