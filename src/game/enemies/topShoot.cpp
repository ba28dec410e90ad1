/*
 * Runs a cooldown down every frame and fires once it is used up and the ship is within distance.
 * The bullet takes the entity's rotation, so one that flies along its local +y leaves the way the
 * turret faces. Its layer is the one stored by onStart, not the entity's present one.
 */
#include "game/enemies/topShoot.h"

#include "game/common.h"
#include "game/enemies/MoverSupport.h"
#include "game/state/SFX.h"

namespace nh::game {

NH_BEHAVIOUR(topShoot);

void topShoot::describe(Describe<topShoot>& d) {
  d.field("bulletOffset", &topShoot::bulletOffset).field("bulletPrefab", &topShoot::bulletPrefab)
      .field("bulletLayer", &topShoot::bulletLayer).field("fireDelay", &topShoot::fireDelay)
      .field("cooldownTimer", &topShoot::cooldownTimer).field("distance", &topShoot::distance)
      .field("player", &topShoot::player);
}

void topShoot::onStart() { bulletLayer = entity().layer(); }

void topShoot::onUpdate() {
  Entity* ship = CachedByTag(world(), player, "Player");
  cooldownTimer -= world().deltaTime();
  // Without a ship the timer still runs down, so a shot is ready when one appears in range.
  if (cooldownTimer > 0 || !ship) return;
  Entity& e = entity();
  if (!(Distance(e.position(), ship->position()) < float(distance))) return;
  cooldownTimer = fireDelay;
  const Vec2 off = Rotate(bulletOffset.xy(), e.rotation());
  Entity* bullet = SpawnAt(world(), bulletPrefab, e.position() + Vec3{off.x, off.y, bulletOffset.z}, e.rotation());
  PlaySound(SFX::enemyfireR);
  if (bullet) bullet->setLayer(bulletLayer);
}

}  // namespace nh::game
