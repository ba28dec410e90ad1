#pragma once
#include <string>

namespace nh {

class World;

// Virtual axes and the back key, as behaviours read them.
// "Horizontal" and "Vertical" are -1..1, 0 at rest: the on-screen joystick while its
// stick is active, else the keyboard or gamepad when not at rest.
float GetAxis(World& w, const std::string& name);
// True on the frame the back key (Escape, Android back, gamepad back) went down.
bool BackPressed(World& w);

}  // namespace nh
