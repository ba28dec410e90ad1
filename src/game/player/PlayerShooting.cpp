/*
 * Fires the ship's weapons and runs the timers of its temporary extras. Holding fire sets a static
 * flag that onUpdate turns into shots whenever a cooldown has run out, while BombButton spends one
 * special weapon per press. The beam and the two escorts are followed by countdowns that end them.
 * Stocks and times are static, so the button display and the pause screen can reach them without a
 * ship.
 */
#include "game/player/PlayerShooting.h"

#include <vector>

#include "game/common.h"
#include "game/enemies/MoveDown.h"
#include "game/enemies/MoveUp.h"
#include "game/state/Variables.h"
#include "game/weapons/CanonShoot.h"
#include "game/weapons/LineBombScript.h"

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

void PlayerShooting::onUpdate() {
  World& w = world();
  const float dt = w.deltaTime();
  cooldownTimer -= dt;
  ShurliCooldownTimer -= dt;
  Shurlitime -= dt;
  // Switched off on every frame without time left, so whoever sets ShurliOn must also set
  // Shurlitime.
  if (Shurlitime <= 0) ShurliOn = false;

  Entity* ship = w.findWithTag("Player");
  const float rot = entity().rotation();
  if (firee && cooldownTimer <= 0) {
    cooldownTimer = fireDelay;  // restarts even with no ship to fire from
    if (ship) {
      // The offset is rotated too, so the point where bullets appear turns with this entity.
      const Vec2 off = Rotate(bulletOffset.xy(), rot);
      SpawnAt(world(), bulletPrefab, ship->position() + Vec3{off.x, off.y, bulletOffset.z}, rot);
      PlaySound(fireSFX);
    }
  }
  if (firee && ShurliOn && ShurliCooldownTimer <= 0) {
    // Half the rate of the main gun: a fireDelay of 0.2 gives one Shurli every 0.4 seconds.
    ShurliCooldownTimer = 2 * fireDelay;
    if (ship) SpawnAt(world(), Shurli, ship->position(), rot);
  }

  if (LineBombInstance) {
    LineBombTime -= dt;
    if (LineBombTime < 0) LineBombScript::bomboff = true;
  }

  escortStep<MoveUp>("Canon", CanonTime);
  escortStep<MoveDown>("Canon1", CanonTime1);
}

namespace {
// The escort the countdown follows: the first found, except that one already on its way
// out stays the one. Detached under the canvas it sorts after those still riding on the
// ship, and a plain lookup would send the next pair off early.
Entity* EscortInCharge(World& w, const char* tag) {
  const std::vector<Entity*> all = w.findAllWithTag(tag);
  // An escort whose parent is not the ship has already been detached by escortStep and is leaving.
  for (Entity* e : all)
    if (!e->parent() || !e->parent()->compareTag("Player")) return e;
  return all.empty() ? nullptr : all.front();
}
}  // namespace

// Counts one escort down in two stages. Below 0 it is moved to the stage canvas, stops shooting
// and flies off by its Mover; below -3, about three seconds later, it is destroyed.
template <class Mover>
void PlayerShooting::escortStep(const char* tag, float& timeLeft) {
  World& w = world();
  Entity* escort = EscortInCharge(w, tag);
  if (!escort) {
    // Clears the rest of the time when the escort is gone, so that BombButton no longer counts it
    // as present.
    timeLeft = 0;
    return;
  }
  timeLeft -= w.deltaTime();
  if (timeLeft < 0) {
    escort->setParent(StageCanvas(world()), true);
    SetEnabled<Mover>(escort, true);
    SetEnabled<CanonShoot>(escort, false);
    if (timeLeft < -3) w.destroy(escort);
  }
}

// Uses the first available weapon in a fixed order: laser, bomb, line bomb, homing missile. A
// stock is only reduced when there is a ship to fire from.
void PlayerShooting::BombButton() {
  World& w = world();
  Entity* ship = w.findWithTag("Player");
  const float rot = entity().rotation();
  if (Variables::LaserBombs >= 1) {
    if (ship) {
      PlaySound(laserSFX);
      SpawnAt(world(), LaserBomb, ship->position() + bulletOffset, rot);
      Variables::LaserBombs -= 1;
    }
    // Returns even without a ship, so a press never falls through to a weapon further down the
    // order.
    return;
  }
  if (Variables::Bombs >= 1) {
    if (ship) {
      SpawnAt(world(), Bomb, ship->position() + bulletOffset, rot);
      PlaySound(bombsSFX);
      Variables::Bombs -= 1;
    }
    return;
  }
  // While a beam is still alive this branch is passed over, and the press can launch a homing
  // missile instead.
  if (Variables::LineBombs >= 1 && !LineBombInstance) {
    if (ship) {
      // A child of the ship, ahead of it, so the beam travels with the ship.
      if (Entity* beam = w.instantiate(LineBomb, ship)) {
        // Remembering the beam blocks a second one and makes onUpdate count LineBombTime down.
        LineBombInstance = beam;
        beam->setAnchoredPosition({6.8f, 0});
      }
      Variables::LineBombs -= 1;
    }
    return;
  }
  if (Variables::HomingMissiles >= 1 && ship) {
    SpawnAt(world(), HomingMissile, ship->position() + bulletOffset, rot);
    Variables::HomingMissiles -= 1;
  }
}

}  // namespace nh::game
