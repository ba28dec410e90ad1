#pragma once
#include <string>

#include "engine/core/world.h"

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
// Switches a behaviour found by class name on an entity; false when it has none.
bool SetBehaviourEnabled(Entity* e, const std::string& cls, bool on);
Component* FindBehaviour(Entity* e, const std::string& cls);

}  // namespace nh::game
