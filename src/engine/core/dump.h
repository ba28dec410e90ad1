#pragma once
#include <string>

#include "engine/core/json_fwd.h"

namespace nh {

class World;
class Entity;
class SettingsStore;

// The state dump: frame, time, statics, settings and the flat entity list.
nlohmann::json DumpWorld(World& w, const SettingsStore* settings);
nlohmann::json DumpEntity(const Entity& e);

// An entity by path ("Canvas/HUD/Score") or, without a '/', by name; active ones
// first, then inactive ones.
Entity* FindByNameOrPath(World& w, const std::string& s);

}  // namespace nh
