/*
 * Finds the ship through the cached reference each frame, works out the rotation towards it and
 * turns the entity by a limited step; without a ship the rotation stays put.
 */
#include "game/enemies/FacesPlayer.h"

#include <cmath>

#include "engine/math/portable_math.h"
#include "game/enemies/MoverSupport.h"

namespace nh::game {

NH_BEHAVIOUR(FacesPlayer);

void FacesPlayer::describe(Describe<FacesPlayer>& d) {
  d.field("rotSpeed", &FacesPlayer::rotSpeed).field("player", &FacesPlayer::player);
}

float FacesPlayer::AimAngle(Vec3 from, Vec3 to) {
  const Vec3 v = (to - from).normalized();  // too short to normalise: zero, so atan2 gives 0
  // atan2 measures from +x but the entity points along +y, hence the -90: a ship straight to the
  // left gives 180 - 90 = 90.
  return Atan2(v.y, v.x) * 57.29578f - 90;
}

void FacesPlayer::onUpdate() {
  Entity* ship = CachedByTag(world(), player, "Player");
  if (!ship) return;
  Entity& e = entity();
  const float target = AimAngle(e.position(), ship->position());
  const float current = e.rotation();
  const float delta = DeltaAngle(current, target);
  const float maxStep = rotSpeed * world().deltaTime();
  // Landing exactly on the target once it is within one step keeps the aim from swinging past it
  // and back.
  if (std::fabs(delta) <= maxStep) e.setRotation(target);
  else e.setRotation(current + (delta > 0 ? maxStep : -maxStep));
}

}  // namespace nh::game
