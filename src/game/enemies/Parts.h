#pragma once
#include <string>

#include "engine/core/entity.h"
#include "engine/physics/collider.h"

namespace nh::game {

// The first collider of the given shape ("polygon", "box", "circle") on the entity itself.
inline Collider* ColliderOfShape(const Entity& e, const std::string& shape) {
  for (auto& c : e.components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->isDestroyed() && col->shape == shape) return col;
  return nullptr;
}

}  // namespace nh::game
