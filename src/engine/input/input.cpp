#include "engine/input/input.h"

#include "engine/input/input_system.h"

namespace nh {

float GetAxis(const std::string& name) {
  World* w = World::currentOrNull();
  return w ? w->system<InputSystem>().axis(name) : 0.f;
}

bool BackPressed() {
  World* w = World::currentOrNull();
  return w && w->system<InputSystem>().backPressed();
}

}  // namespace nh
