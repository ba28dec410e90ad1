/*
 * Passes a component's state changes and delayed calls on to its entity's world.
 */
#include "engine/core/component.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"

namespace nh {

World& Component::world() const { return entity_->world(); }

// Enabling under an inactive entity keeps the flag but reports the component as not live. Repeats
// and destroyed components return early and report nothing.
void Component::setEnabled(bool on) {
  if (enabled_ == on || destroyed_) return;
  enabled_ = on;
  entity_->world().componentLive(*this, on && entity_->activeInHierarchy());
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && entity_->activeInHierarchy(); }

void Behaviour::invoke(const std::string& method, float delay) { world().invoke(*this, method, delay); }
void Behaviour::cancelInvoke(const std::string& method) { world().cancelInvoke(*this, method); }
bool Behaviour::isInvoking(const std::string& method) const { return world().isInvoking(*this, method); }

}  // namespace nh
