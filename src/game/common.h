#pragma once
#include <map>
#include <string>

#include "engine/core/world.h"
#include "engine/math/saturate.h"

namespace nh::game {

// The entity every spawned stage object goes under.
Entity* StageCanvas(World& w);
// Instantiates t at the entity's world position and rotation under the stage canvas.
Entity* SpawnAtSelf(const Entity& self, const TemplateRef& t);
// Instantiates t at a world position and rotation under the stage canvas.
Entity* SpawnAt(World& w, const TemplateRef& t, Vec3 position, float rotation);
// Starts the audio source on a sound entity; nothing when it is gone.
void PlaySound(const EntityRef& soundEntity);
void PlaySound(Entity* soundEntity);
// Switches the entity's T on or off; false when it has none.
template <class T>
bool SetEnabled(Entity* e, bool on) {
  T* c = e ? e->get<T>() : nullptr;
  if (c) c->setEnabled(on);
  return c != nullptr;
}
// What the data may give: the points of one kill, contact or stage bonus, and hit
// points. Far beyond any design, and small enough that no sum of them wraps.
inline constexpr FieldRange kPointsRange{0, 1000000};
inline constexpr FieldRange kHealthRange{0, 1000000};
// The world's settings store; without one a key reads 0 and a write keeps nothing.
int GetSetting(const World& w, const std::string& key);
void SetSetting(World& w, const std::string& key, int value);
// Keys that belong together, saved at once.
void SetSettings(World& w, const std::map<std::string, int>& values);
// A behaviour by its class name as the data writes it (template checks, tools).
Component* FindBehaviour(Entity* e, const std::string& cls);
// The ad handlers' way into the continue screen: ContinueScript.<method> on the entity
// named "Header", by name, since the ads come before that screen; nothing when the
// player is elsewhere.
void CallContinueScreen(World& w, const char* method);

}  // namespace nh::game
