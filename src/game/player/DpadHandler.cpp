/*
 * Passes the held direction buttons on to the ship's movement once per frame. The press and
 * release methods only set flags; the push, its speed and the check of the disabled flag are in
 * PlayerMovement.
 */
#include "game/player/DpadHandler.h"

#include "game/player/PlayerMovement.h"

namespace nh::game {

NH_BEHAVIOUR(DpadHandler);

void DpadHandler::describe(Describe<DpadHandler>& d) {
  d.field("Up", &DpadHandler::Up).field("Down", &DpadHandler::Down).field("Left", &DpadHandler::Left)
      .field("Right", &DpadHandler::Right).field("playerinstance", &DpadHandler::playerinstance);
  d.staticField("disabled", &disabled);
  d.method("UpDown", &DpadHandler::UpDown).method("UpUp", &DpadHandler::UpUp)
      .method("DownDown", &DpadHandler::DownDown).method("DownUp", &DpadHandler::DownUp)
      .method("LeftDown", &DpadHandler::LeftDown).method("LeftUp", &DpadHandler::LeftUp)
      .method("RightDown", &DpadHandler::RightDown).method("RightUp", &DpadHandler::RightUp);
}

void DpadHandler::onUpdate() {
  if (!playerinstance) playerinstance = world().findWithTag("Player");
  // Without a ship nothing moves, and the search is repeated each frame until one exists.
  if (!playerinstance) return;
  auto move = [&](bool held, void (PlayerMovement::*fn)()) {
    if (!held) return;
    Entity* ship = world().findWithTag("Player");
    if (PlayerMovement* pm = ship ? ship->get<PlayerMovement>() : nullptr) (pm->*fn)();
  };
  // Each direction acts on its own, so two neighbours give a diagonal and two opposites cancel
  // out.
  move(Up, &PlayerMovement::DpadUp);
  move(Down, &PlayerMovement::DpadDown);
  move(Left, &PlayerMovement::DpadLeft);
  move(Right, &PlayerMovement::DpadRight);
}

}  // namespace nh::game
