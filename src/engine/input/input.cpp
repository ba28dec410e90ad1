/*
 * Forwards the input functions that behaviours call to the world's InputSystem, keeping no state.
 */
#include "engine/input/input.h"

#include "engine/input/input_system.h"

namespace nh {

float GetAxis(World& w, const std::string& name) { return w.system<InputSystem>().axis(name); }

bool BackPressed(World& w) { return w.system<InputSystem>().backPressed(); }

}  // namespace nh
