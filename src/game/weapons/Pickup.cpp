#include "game/weapons/Pickup.h"

#include "engine/physics/collider.h"
#include "game/common.h"
#include "game/player/PlayerDamageHandler.h"
#include "game/player/PlayerShooting.h"
#include "game/state/SFX.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(Pickup);

void Pickup::describe(Describe<Pickup>& d) { d.field("Canon", &Pickup::Canon).field("Canon1", &Pickup::Canon1); }

namespace {

// The stocks a weapon pickup leaves: its own stock, the others cleared.
void SetStocks(int laserBombs, int bombs, int lineBombs, int homingMissiles) {
  Variables::LaserBombs = laserBombs;
  Variables::Bombs = bombs;
  Variables::LineBombs = lineBombs;
  Variables::HomingMissiles = homingMissiles;
}

}  // namespace

void Pickup::onTrigger(Collider& other) {
  const std::string& tag = other.entity().tag();
  const bool known = tag == "LaserPickup" || tag == "BombsPickup" || tag == "LifePickup" || tag == "CanonPickup" ||
                     tag == "LineBombPickup" || tag == "HMPickup" || tag == "ShurliPickup";
  if (!known) return;

  World& w = world();
  Entity* ship = w.findWithTag("Player");
  if (auto* h = ship ? ship->get<PlayerDamageHandler>() : nullptr) h->health = AddSaturated(h->health, 1);
  PlaySound(SFX::pickup);

  if (tag == "LaserPickup") {
    SetStocks(AddSaturated(Variables::LaserBombs, 1), 0, 0, 0);
    PlayerShooting::Shurlitime = 0;
  } else if (tag == "BombsPickup") {
    SetStocks(0, 3, 0, 0);
    PlayerShooting::Shurlitime = 0;
  } else if (tag == "LifePickup") {
    if (Variables::Lives <= 2) Variables::Lives += 1;
  } else if (tag == "CanonPickup") {
    SetStocks(0, 0, 0, 0);
    PlayerShooting::Shurlitime = 0;
    PlayerShooting::CanonTime = 12;
    PlayerShooting::CanonTime1 = 12;
    // Children of the ship at their templates' own placement, so they fly with it.
    Entity* parent = ship ? ship : &entity();
    if (!Canon.empty()) w.instantiate(Canon, parent);
    if (!Canon1.empty()) w.instantiate(Canon1, parent);
  } else if (tag == "LineBombPickup") {
    SetStocks(0, 0, 3, 0);
    PlayerShooting::LineBombTime = 2;
    PlayerShooting::Shurlitime = 0;
  } else if (tag == "HMPickup") {
    SetStocks(0, 0, 0, 3);
    PlayerShooting::Shurlitime = 0;
  } else {  // "ShurliPickup"
    SetStocks(0, 0, 0, 0);
    PlayerShooting::ShurliOn = true;
    PlayerShooting::Shurlitime = 10;
  }

  // The first one found by tag goes, which with two alike on screen may not be the one touched.
  w.destroy(w.findWithTag(tag));
}

}  // namespace nh::game
