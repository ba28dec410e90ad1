#include "game/player/DragHandler.h"

#include "engine/ui/drag_pad.h"
#include "engine/ui/ui.h"
#include "game/player/PlayerMovement.h"

namespace nh::game {

NH_BEHAVIOUR(DragHandler);

void DragHandler::describe(Describe<DragHandler>& d) { d.field("playerinstance", &DragHandler::playerinstance); }

void DragHandler::onUpdate() {
  if (!playerinstance) playerinstance = world().findWithTag("Player");
  auto* pad = entity().get<DragPad>();
  auto* pm = playerinstance.get<PlayerMovement>();
  // Full deflection is the ship's top speed: finger travel at up to that speed moves
  // the ship by as much, in canvas units a second.
  if (pad && pm && pm->maxSpeed > 0) pad->fullSpeed = pm->maxSpeed / Canvas::kUnit;
}

}  // namespace nh::game
