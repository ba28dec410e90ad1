/*
 * Spawns an escort's bullets on its own cooldown, reading the shared PlayerShooting::firee to know
 * whether to shoot.
 */
#include "game/weapons/CanonShoot.h"

#include "game/common.h"
#include "game/player/PlayerShooting.h"

namespace nh::game {

NH_BEHAVIOUR(CanonShoot);

void CanonShoot::describe(Describe<CanonShoot>& d) {
  d.field("bulletOffset", &CanonShoot::bulletOffset).field("bulletPrefab", &CanonShoot::bulletPrefab)
      .field("fireDelay", &CanonShoot::fireDelay).field("cooldownTimer", &CanonShoot::cooldownTimer);
}

void CanonShoot::onUpdate() {
  // Runs down while not firing too, so after a pause of at least fireDelay the next shot comes at
  // once.
  cooldownTimer -= world().deltaTime();
  if (!PlayerShooting::firee || cooldownTimer > 0) return;
  cooldownTimer = fireDelay;
  const Entity& e = entity();
  // The offset turns with the escort: at a half turn 0.5, 0 becomes -0.5, 0.
  const Vec2 off = Rotate(bulletOffset.xy(), e.rotation());
  SpawnAt(world(), bulletPrefab, e.position() + Vec3{off.x, off.y, bulletOffset.z}, e.rotation());
}

}  // namespace nh::game
