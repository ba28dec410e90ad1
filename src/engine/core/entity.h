#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/affine.h"

namespace nh {

// UI rectangle in the parent's rect. anchoredPosition is the pivot's offset from
// the anchor reference point; size is the extra size over the anchors' span
// (the plain size when both anchors coincide).
struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};
};

class Entity {
 public:
  Entity(World& world, std::string name);
  ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  World& world() const { return world_; }
  EntityRef ref() const { return EntityRef(this); }
  uint32_t id() const { return id_; }           // unique for the process, for the dump
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }

  const std::string& name() const { return name_; }
  void setName(std::string n);
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);
  bool compareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l);

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);
  bool persistent() const { return persistent_; }
  void markPersistent();  // survives scene loads; a child is moved to the root first
  bool isDestroyPending() const { return destroyPending_; }
  // The frame whose end removes it, once destroyPending (a request between frames
  // carries the frame just ended).
  uint64_t destroyFrame() const { return destroyFrame_; }
  bool alive() const { return alive_; }

  // Local transform.
  Vec3 localPosition() const { return localPos_; }
  void setLocalPosition(Vec3 p) { localPos_ = p; }
  float localRotation() const { return localRot_; }
  void setLocalRotation(float deg) { localRot_ = deg; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Affine localMatrix() const { return Affine::TRS(localPos_, localRot_, localScale_); }
  Affine worldMatrix() const;
  // World transform.
  Vec3 position() const;
  void setPosition(Vec3 world);
  float rotation() const;
  void setRotation(float worldDeg);
  Vec3 lossyScale() const;
  // Moves by a world-space step through the parent's linear map only: a zero step
  // changes nothing and long runs of small steps do not drift.
  void translate(Vec3 worldDelta);
  Vec3 toWorld(Vec3 local) const { return worldMatrix().apply(local); }
  Vec3 toLocal(Vec3 world) const { return worldMatrix().inverse().apply(world); }

  // Rect transform (UI elements).
  bool hasRect() const { return rect_.has_value(); }
  RectTransform& rect();  // creates one on first use
  const RectTransform* rectOrNull() const { return rect_ ? &*rect_ : nullptr; }
  Vec2 rectSize() const;  // resolved size in local units
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  // Keeps anchoredPosition (and so moves the element when the anchors move).
  void setAnchors(Vec2 min, Vec2 max);
  // Keeps the world position; anchoredPosition is recomputed.
  void setAnchorsKeepWorld(Vec2 min, Vec2 max);
  // Local-space reference point of the anchors for a given pivot.
  Vec2 anchorReference() const;

  // Hierarchy.
  Entity* parent() const { return parent_; }
  const std::vector<Entity*>& children() const { return children_; }
  void setParent(Entity* p, bool keepWorld = true);
  Entity* root();
  bool isDescendantOf(const Entity* e) const;
  // Depth-first from this entity itself, inactive ones included.
  Entity* findInSubtree(const std::string& name);
  // "a/b/c" below this entity, inactive ones included.
  Entity* findPath(const std::string& path);
  std::string path() const;

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T> T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T> T* getInChildren(bool includeInactive = false) const;
  template <class T> T* add();
  Component* addByType(const TypeInfo& type);  // runs creation and on-enable when active
  bool hasComponentSerial(uint64_t serial) const;

 private:
  friend class World;
  friend class EntityRef;
  void updateActiveInHierarchy(bool parentActive);
  void attachComponent(std::unique_ptr<Component> c, const TypeInfo* type);
  void runCreateHooks();  // first activation

  World& world_;
  uint32_t id_ = 0, slot_ = 0, gen_ = 0;
  std::string name_, tag_ = "Untagged";
  int layer_ = 0;
  uint64_t destroyFrame_ = 0;
  bool active_ = true, activeInHierarchy_ = false, persistent_ = false, destroyPending_ = false;
  bool hooksReady_ = false, alive_ = false;
  Vec3 localPos_{}, localScale_{1, 1, 1};
  float localRot_ = 0;
  std::optional<RectTransform> rect_;
  Entity* parent_ = nullptr;
  uint64_t siblingKey_ = 0;  // grows with every attach: orders siblings without searching them
  std::vector<Entity*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// A weak handle to a component (usually a behaviour) on an entity.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* c) { *this = c; }  // NOLINT
  Ref& operator=(T* c) {
    if (c) { ent_ = EntityRef(&c->entity()); serial_ = c->serial(); ptr_ = c; }
    else { ent_ = {}; serial_ = 0; ptr_ = nullptr; }
    return *this;
  }
  T* get() const {
    Entity* e = ent_.get();
    return (e && e->hasComponentSerial(serial_)) ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  Entity* entity() const { return get() ? ent_.get() : nullptr; }

 private:
  EntityRef ent_;
  uint64_t serial_ = 0;
  T* ptr_ = nullptr;
};

template <class T>
T* EntityRef::get() const {
  Entity* e = get();
  return e ? e->get<T>() : nullptr;
}

template <class T>
T* EntityRef::getInChildren(bool includeInactive) const {
  Entity* e = get();
  return e ? e->getInChildren<T>(includeInactive) : nullptr;
}

template <class T>
T* Entity::getInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = get<T>()) return t;
  for (Entity* c : children_)
    if (T* t = c->getInChildren<T>(includeInactive)) return t;
  return nullptr;
}

}  // namespace nh

#include "engine/core/registry.h"

namespace nh {
template <class T>
T* Entity::add() {
  return static_cast<T*>(addByType(TypeOf<T>()));
}
}  // namespace nh
