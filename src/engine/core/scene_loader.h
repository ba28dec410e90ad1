#pragma once
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/math/vec.h"

namespace nh {

class Entity;
class World;

// Where a world gets its scenes and templates from. The world only asks; the data
// layer answers (the session hands the world its asset store), so the core never
// reaches up into the loader it is built under.
class SceneLoader {
 public:
  virtual ~SceneLoader() = default;
  // False with a one-line reason when the scene is not there or its name is refused.
  virtual bool sceneExists(const std::string& name, std::string* why) = 0;
  // The scene's roots with every hook held back (World::activateBuilt runs them).
  virtual std::vector<Entity*> buildSceneRoots(World& w, const std::string& name, std::vector<std::string>& errors) = 0;
  // A template's tree; its creation and on-enable hooks have run when it returns.
  virtual Entity* instantiate(World& w, const TemplateRef& t, const Vec3* position, const float* rotation, Entity* parent) = 0;
};

}  // namespace nh
