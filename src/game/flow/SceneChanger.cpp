#include "game/flow/SceneChanger.h"

#include "game/common.h"
#include "game/enemies/Parts.h"
#include "game/flow/Initiate.h"
#include "game/player/FlameChanger.h"
#include "game/player/PlayerMovement.h"

namespace nh::game {

NH_BEHAVIOUR(SceneChanger);

void SceneChanger::describe(Describe<SceneChanger>& d) {
  d.field("BossName", &SceneChanger::BossName).field("SceneName", &SceneChanger::SceneName)
      .field("maxMoveOnendX", &SceneChanger::maxMoveOnendX).field("maxMoveOnendY", &SceneChanger::maxMoveOnendY)
      .field("maxSpeed", &SceneChanger::maxSpeed).field("playerInstance", &SceneChanger::playerInstance);
}

void SceneChanger::onUpdate() {
  World& w = world();
  if (!playerInstance) playerInstance = w.findWithTag("Player");
  if (w.find(BossName)) return;  // only an active entity of exactly that name counts

  Entity* ship = playerInstance.get();
  if (!ship) return;  // between a loss and the respawn: the fly-out waits for the next ship
  SetEnabled<PlayerMovement>(ship, false);
  if (Collider* body = ColliderOfShape(*ship, "polygon")) body->setEnabled(false);
  FlameChanger::Flame0 = false;
  FlameChanger::Flame1 = false;
  FlameChanger::Flame2 = true;

  // Each step reads the position anew: coming up past the target, the next step
  // takes it back, so it settles just below maxMoveOnendY.
  const float step = maxSpeed * w.deltaTime();
  if (ship->position().x < maxMoveOnendX) ship->translate({step, 0, 0});
  if (ship->position().y < maxMoveOnendY) ship->translate({0, step, 0});
  if (ship->position().y > maxMoveOnendY) ship->translate({0, -step, 0});
  if (ship->position().x >= maxMoveOnendX) Initiate::Fade(w, SceneName, Color::Black(), 5);
}

}  // namespace nh::game
