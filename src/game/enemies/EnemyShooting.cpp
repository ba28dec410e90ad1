/*
 * Fires on a countdown that runs every frame, in range or not, so a gun whose cooldown has run out
 * fires on the first frame the ship comes near. The ship comes from the cached lookup by tag; the
 * muzzle offset and the bullet both take the entity's rotation.
 */
#include "game/enemies/EnemyShooting.h"

#include "game/common.h"
#include "game/enemies/MoverSupport.h"
#include "game/state/SFX.h"

namespace nh::game {

NH_BEHAVIOUR(EnemyShooting);

void EnemyShooting::describe(Describe<EnemyShooting>& d) {
  d.field("bulletOffset", &EnemyShooting::bulletOffset).field("bulletPrefab", &EnemyShooting::bulletPrefab)
      .field("distance", &EnemyShooting::distance).field("fireDelay", &EnemyShooting::fireDelay)
      .field("cooldownTimer", &EnemyShooting::cooldownTimer).field("player", &EnemyShooting::player)
      .field("FireS", &EnemyShooting::FireS).field("FireR", &EnemyShooting::FireR);
}

void EnemyShooting::onUpdate() {
  Entity* ship = CachedByTag(world(), player, "Player");
  cooldownTimer -= world().deltaTime();
  if (cooldownTimer > 0 || !ship) return;
  Entity& e = entity();
  if (!(Distance(e.position(), ship->position()) < float(distance))) return;
  cooldownTimer = fireDelay;  // what the last frame overshot is not carried over
  // The offset turns with the entity: at 90 degrees the default {0.5, 0} becomes {0, 0.5}.
  const Vec2 off = Rotate(bulletOffset.xy(), e.rotation());
  Entity* bullet = SpawnAt(world(), bulletPrefab, e.position() + Vec3{off.x, off.y, bulletOffset.z}, e.rotation());
  if (FireR) PlaySound(SFX::enemyfireR);
  else if (FireS) PlaySound(SFX::enemyfireS);
  if (bullet) bullet->setLayer(e.layer());
}

}  // namespace nh::game
