#pragma once
#include <cstdint>

namespace nh {

class Entity;
class World;

// A weak handle to an entity: its world, slot index + generation. Reads as empty once
// the entity is destroyed, also after its slot has been reused.
class EntityRef {
 public:
  EntityRef() = default;
  EntityRef(std::nullptr_t) {}
  EntityRef(const Entity* e);  // NOLINT: implicit on purpose, refs are assigned from entities
  Entity* get() const;
  // The entity's component of type T, or null when the handle is empty or the entity has
  // none: Entity::get<T> through the handle, so a caller tests once.
  template <class T> T* get() const;
  // The first T on the entity or below it (inactive ones too when asked), or null.
  template <class T> T* getInChildren(bool includeInactive = false) const;
  Entity* operator->() const { return get(); }
  Entity& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const EntityRef& o) const { return index_ == o.index_ && gen_ == o.gen_ && world_ == o.world_; }
  bool isNull() const { return gen_ == 0; }
  World* world() const { return world_; }
  uint32_t index() const { return index_; }
  uint32_t generation() const { return gen_; }

 private:
  World* world_ = nullptr;
  uint32_t index_ = 0;
  uint32_t gen_ = 0;  // 0 never names a live entity
};

}  // namespace nh
