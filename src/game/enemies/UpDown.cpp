/*
 * Runs a rising and a falling phase, each moving one step per frame while the reference is in
 * range; direction holds the phase and flips once the height is past a limit.
 */
#include "game/enemies/UpDown.h"

#include "game/enemies/MoverSupport.h"

namespace nh::game {

NH_BEHAVIOUR(UpDown);

void UpDown::describe(Describe<UpDown>& d) {
  d.field("maxSpeed", &UpDown::maxSpeed).field("maxMovementu", &UpDown::maxMovementu)
      .field("maxMovementd", &UpDown::maxMovementd).field("distance_movementStart", &UpDown::distance_movementStart)
      .field("player", &UpDown::player).field("direction", &UpDown::direction);
}

void UpDown::onUpdate() {
  Entity* ref = CachedByTag(world(), player, "MovePoint");
  if (!ref) return;
  Entity& e = entity();
  const float step = maxSpeed * world().deltaTime();
  if (Distance(e.position(), ref->position()) < distance_movementStart && !direction) {
    e.translate({0, step, 0});
    // Turning here lets the falling phase below run in the same frame: with the limit at 2 and a
    // step of 0.03, 1.99 rises to 2.02 and falls back to 1.99.
    if (e.position().y > maxMovementu) direction = true;
  }
  // Measured again: the rise above may have carried it out of range.
  if (Distance(e.position(), ref->position()) < distance_movementStart && direction) {
    e.translate({0, -step, 0});
    if (e.position().y < maxMovementd) direction = false;
  }
}

}  // namespace nh::game
