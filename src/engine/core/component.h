#pragma once
#include <cstdint>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/json_fwd.h"

namespace nh {

class Entity;
class World;
class StateWriter;
struct TypeInfo;
class Collider;
struct Contact;
class Gui;

// Anything attached to an entity. Engine components (colliders, sprites, ...) and
// game behaviours share the switch and the lifecycle hooks.
class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Entity& entity() const { return *entity_; }
  World& world() const;
  const TypeInfo* typeInfo() const { return type_; }
  uint64_t serial() const { return serial_; }

  bool enabled() const { return enabled_; }
  // Switching runs onEnable / onDisable when the entity is active in the hierarchy.
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return destroyed_; }

  // Creation: when the entity is first active in the hierarchy, even if switched off.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual bool isBehaviour() const { return false; }
  // Run-time state worth showing in the state dump (and so in the state hash) beyond
  // the declared fields: keyed values of the component's object.
  virtual void dumpState(StateWriter& out) const {}

 private:
  friend class Entity;
  friend class World;
  friend struct Registry;
  Entity* entity_ = nullptr;
  const TypeInfo* type_ = nullptr;
  uint64_t serial_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // onEnable delivered and onDisable not yet
  bool destroyed_ = false;
};

// A game behaviour: gets the frame hooks.
class Behaviour : public Component {
 public:
  bool isBehaviour() const override { return true; }
  bool started() const { return started_; }

  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onTrigger(Collider& other) {}
  virtual void onSolidContact(const Contact& contact) {}
  // The GUI pass skips a behaviour once this base version has run: it draws nothing.
  virtual void onGui(Gui& gui) { drawsGui_ = false; }
  virtual void onSceneLoaded(const std::string& scene) {}
  // Focus lost or app sent to the background (true), or back (false).
  virtual void onAppPause(bool paused) {}

  // Calls a registered method of this behaviour by name after delay seconds of game time.
  void invoke(const std::string& method, float delay);
  void cancelInvoke(const std::string& method = {});
  bool isInvoking(const std::string& method) const;

 private:
  friend class World;
  bool started_ = false;
  bool pendingStart_ = false;
  bool drawsGui_ = true;
};

}  // namespace nh
