/*
 * Compares the hit points with those of the previous frame and plays the tween on a drop that is
 * not lethal.
 */
#include "game/enemies/HitFlash.h"

#include "engine/render/effects.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/DamageHandler2.h"

namespace nh::game {

NH_BEHAVIOUR(HitFlash);

void HitFlash::describe(Describe<HitFlash>& d) { d.field("lastHealth", &HitFlash::lastHealth); }

int HitFlash::health() const {
  if (auto* d = entity().get<DamageHandler>()) return d->health;
  if (auto* d = entity().get<DamageHandler2>()) return d->health;
  // With neither handler the value stays 0, and the tween does not play.
  return 0;
}

void HitFlash::onStart() { lastHealth = health(); }

void HitFlash::onUpdate() {
  const int now = health();
  if (now < lastHealth && now > 0)
    if (auto* t = entity().get<Tween>()) t->play();
  lastHealth = now;
}

}  // namespace nh::game
