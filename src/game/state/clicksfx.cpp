/*
 * Holds a persistent entity in the static self, so PlayClick can sound it from any scene once
 * onStart has run.
 */
#include "game/state/clicksfx.h"

#include "game/common.h"

namespace nh::game {

NH_BEHAVIOUR(clicksfx);

void clicksfx::describe(Describe<clicksfx>& d) {
  d.staticField("self", &self);
  d.method("PlayClick", &clicksfx::PlayClick);
}

void clicksfx::PlayClick() { PlaySound(self); }
void clicksfx::onCreate() { entity().markPersistent(); }
void clicksfx::onStart() { self = EntityRef(&entity()); }

}  // namespace nh::game
