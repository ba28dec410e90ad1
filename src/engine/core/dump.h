#pragma once
#include <map>
#include <string>

#include "engine/core/json_fwd.h"

namespace nh {

class World;
class Entity;
class StateWriter;
// The state: frame, time, statics, settings and the flat entity list. The settings
// come as values (SettingsStore::all()): the store is built on the core, not under it.
// One walk writes it, into the JSON dump or into the state hash.
void WriteWorld(World& w, const std::map<std::string, int>* settings, StateWriter& out);
void WriteEntity(const Entity& e, StateWriter& out);
nlohmann::json DumpWorld(World& w, const std::map<std::string, int>* settings);
nlohmann::json DumpEntity(const Entity& e);

// An entity by path ("Canvas/HUD/Score") or, without a '/', by name; active ones
// first, then inactive ones.
Entity* FindByNameOrPath(World& w, const std::string& s);

}  // namespace nh
