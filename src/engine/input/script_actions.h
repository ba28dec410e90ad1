#pragma once
#include <functional>
#include <string>

#include "engine/math/vec.h"

namespace nh {

class World;

// What an input script (and any bot or test) can do to the running game. The input
// system fills these in; each returns an error text, empty on success.
struct ScriptActions {
  // kind: "press", "release" or "click"; target: entity name or path of a button.
  static inline std::function<std::string(World&, const std::string& kind, const std::string& target)> button;
  // phase: "down", "move" or "up"; at: canvas units, origin at the centre.
  static inline std::function<std::string(World&, const std::string& phase, int id, Vec2 at)> pointer;
  static inline std::function<std::string(World&, float h, float v)> axes;
  static inline std::function<std::string(World&)> back;
  static inline std::function<std::string(World&, const std::string& outcome)> ad;
};

}  // namespace nh
