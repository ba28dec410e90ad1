#include "game/player/PlayerShooting.h"

namespace nh::game {

NH_BEHAVIOUR(PlayerShooting);

void PlayerShooting::describe(Describe<PlayerShooting>& d) {
  d.field("bulletOffset", &PlayerShooting::bulletOffset).field("fireSFX", &PlayerShooting::fireSFX)
      .field("bombsSFX", &PlayerShooting::bombsSFX).field("laserSFX", &PlayerShooting::laserSFX)
      .field("bulletPrefab", &PlayerShooting::bulletPrefab).field("Shurli", &PlayerShooting::Shurli)
      .field("LaserBomb", &PlayerShooting::LaserBomb).field("Bomb", &PlayerShooting::Bomb)
      .field("LineBomb", &PlayerShooting::LineBomb).field("HomingMissile", &PlayerShooting::HomingMissile)
      .field("LineBombInstance", &PlayerShooting::LineBombInstance).field("fireDelay", &PlayerShooting::fireDelay)
      .field("cooldownTimer", &PlayerShooting::cooldownTimer)
      .field("ShurliCooldownTimer", &PlayerShooting::ShurliCooldownTimer);
  d.staticField("CanonTime", &CanonTime).staticField("CanonTime1", &CanonTime1)
      .staticField("LineBombTime", &LineBombTime).staticField("Shurlitime", &Shurlitime)
      .staticField("firee", &firee).staticField("ShurliOn", &ShurliOn);
  d.method("FireDown", &PlayerShooting::FireDown).method("FireUp", &PlayerShooting::FireUp)
      .method("BombButton", &PlayerShooting::BombButton);
}

void PlayerShooting::FireDown() { firee = true; }
void PlayerShooting::FireUp() { firee = false; }

// Firing and launching come with the weapons.
void PlayerShooting::BombButton() {}
void PlayerShooting::onUpdate() {}

}  // namespace nh::game
