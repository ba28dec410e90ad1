/*
 * Brings the player's ship into the stage and replaces it after a loss. SpawnPlayer takes a life,
 * empties the special weapons and restarts the timers, and onUpdate then moves the new ship
 * through its entry. The ship slides right to maxMovementonstart before PlayerMovement is enabled,
 * while invulnTimer separately decides when the shield goes and the ship gets its normal layer.
 */
#include "game/player/PlayerSpawner.h"

#include "game/common.h"
#include "game/player/Colliderr.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerShooting.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(PlayerSpawner);

void PlayerSpawner::describe(Describe<PlayerSpawner>& d) {
  d.field("playerPrefab", &PlayerSpawner::playerPrefab).field("shield", &PlayerSpawner::shield)
      .field("playerInstance", &PlayerSpawner::playerInstance).field("correctLayer", &PlayerSpawner::correctLayer)
      .field("respawnTimer", &PlayerSpawner::respawnTimer).field("invulnPeriod", &PlayerSpawner::invulnPeriod)
      .field("invulnTimer", &PlayerSpawner::invulnTimer)
      .field("maxMovementonstart", &PlayerSpawner::maxMovementonstart).field("maxSpeed", &PlayerSpawner::maxSpeed)
      .field("move", &PlayerSpawner::move);
}

Entity* PlayerSpawner::getChildEntity(Entity* root, const std::string& name) {
  return root ? root->findInSubtree(name) : nullptr;
}

void PlayerSpawner::SpawnPlayer() {
  // The first ship costs a life too: from the default 4, the count stands at 3 once play begins.
  Variables::Lives = AddSaturated(Variables::Lives, -1);
  Variables::LaserBombs = Variables::Bombs = Variables::LineBombs = Variables::HomingMissiles = 0;
  PlayerShooting::Shurlitime = 0;
  respawnTimer = 0.5f;
  playerInstance = SpawnAt(world(), playerPrefab, entity().position(), 0);
  invulnTimer = invulnPeriod;
  if (Entity* ship = world().findWithTag("Player")) ship->setLayer(10);
  shield = world().findWithTag("shield");
  if (Entity* s = shield.get()) s->setActive(true);
  move = true;
}

void PlayerSpawner::onStart() {
  SpawnPlayer();
  correctLayer = 8;
}

void PlayerSpawner::onUpdate() {
  const float dt = world().deltaTime();
  invulnTimer -= dt;

  // respawnTimer was set to 0.5 at the last spawn and runs only while there is no ship, so the
  // wait is half a second of game time.
  if (!playerInstance && Variables::Lives > 0) {
    respawnTimer -= dt;
    if (respawnTimer <= 0) SpawnPlayer();
  }

  if (move) {
    Entity* ship = playerInstance.get();
    if (ship && ship->position().x < maxMovementonstart) ship->translate({maxSpeed * dt, 0, 0});
    ship = playerInstance.get();
    if (ship && ship->position().x >= maxMovementonstart) {
      SetEnabled<PlayerMovement>(ship, true);
      move = false;
    }
  }

  Entity* ship = playerInstance.get();
  Entity* s = shield.get();
  // Switching the shield off at the end makes this run once per spawn; otherwise each later frame
  // would add another Colliderr.
  if (invulnTimer <= 0 && ship && s && s->activeInHierarchy()) {
    ship->setLayer(correctLayer);  // the template's root, not the canvas above it
    if (Entity* body = getChildEntity(ship, "collision")) body->add<Colliderr>();
    s->setActive(false);
  }
}

}  // namespace nh::game
