/*
 * Moves the ship by two routes: onUpdate reads the axes, and the Dpad methods are called from
 * DpadHandler for each held direction. Only onUpdate limits the position, so a d-pad push beyond
 * the edge is taken back the next time it runs.
 */
#include "game/player/PlayerMovement.h"

#include "engine/input/input.h"
#include "game/player/DpadHandler.h"
#include "game/player/FlameChanger.h"

namespace nh::game {

NH_BEHAVIOUR(PlayerMovement);

void PlayerMovement::describe(Describe<PlayerMovement>& d) {
  d.field("maxSpeed", &PlayerMovement::maxSpeed).field("shipRad", &PlayerMovement::shipRad)
      .field("shipRad2", &PlayerMovement::shipRad2);
  d.method("DpadUp", &PlayerMovement::DpadUp).method("DpadDown", &PlayerMovement::DpadDown)
      .method("DpadLeft", &PlayerMovement::DpadLeft).method("DpadRight", &PlayerMovement::DpadRight);
}

void PlayerMovement::onUpdate() {
  const float h = GetAxis(world(), "Horizontal");
  const float v = GetAxis(world(), "Vertical");
  // Exactly one flag is true after these lines, as FlameChanger expects.
  FlameChanger::Flame0 = h < 0;
  FlameChanger::Flame1 = h == 0;
  FlameChanger::Flame2 = h > 0;

  World& w = world();
  const float dt = w.deltaTime();
  Vec3 p = entity().position();
  float y = p.y + v * maxSpeed * dt;
  float x = p.x + h * maxSpeed * dt;
  const float S = w.cameraHalfHeight();
  // Half the view's width from its aspect ratio: a half height of 5 on a 1600 by 800 screen gives
  // 10, and a margin of 1 then keeps x between -9 and 9.
  const float W = S * (w.screenWidth() / w.screenHeight());
  if (y + shipRad > S) y = S - shipRad;
  if (y - shipRad < -S) y = shipRad - S;
  if (x + shipRad2 > W) x = W - shipRad2;
  if (x - shipRad2 < -W) x = shipRad2 - W;
  entity().setPosition({x, y, p.z});
}

void PlayerMovement::dpadMove(Vec3 dir) {
  if (!isActiveAndEnabled() || DpadHandler::disabled) return;
  entity().translate(dir * (maxSpeed * world().deltaTime()));
}

void PlayerMovement::DpadUp() { dpadMove({0, 1, 0}); }
void PlayerMovement::DpadDown() { dpadMove({0, -1, 0}); }
void PlayerMovement::DpadLeft() { dpadMove({-1, 0, 0}); }
void PlayerMovement::DpadRight() { dpadMove({1, 0, 0}); }

}  // namespace nh::game
