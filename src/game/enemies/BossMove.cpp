#include "game/enemies/BossMove.h"

#include <algorithm>

#include "engine/core/json_read.h"
#include "game/common.h"
#include "game/enemies/UpDown.h"

namespace nh::game {

NH_BEHAVIOUR(BossMove);

void BossMove::describe(Describe<BossMove>& d) {
  d.field("maxSpeed", &BossMove::maxSpeed).field("timer", &BossMove::timer)
      .field("initialposx", &BossMove::initialposx).field("MaxMoveForward", &BossMove::MaxMoveForward)
      .field("aimCeiling", &BossMove::aimCeiling)
      .field("rearm", &BossMove::rearm)
      .field("playerpos", &BossMove::playerpos).field("goback", &BossMove::goback)
      .field("goforward", &BossMove::goforward)
      .field("fh", &BossMove::fh, {-1000, 1000}).field("th", &BossMove::th, {-1000, 1000})
      .check([](const BossMove& m) -> std::string {
        if (!(m.rearm >= 0)) return "rearm must be 0 or more seconds, is " + NumberText(m.rearm);
        return {};
      });
}

void BossMove::onStart() {
  Entity& e = entity();
  const Vec3 at = e.position();
  // Anchor to the middle of the parent's left edge, so MaxMoveForward counts from there.
  e.setAnchorsKeepWorld({0, 0.5f}, {0, 0.5f});
  e.setPosition(at);
  initialposx = e.position().x;
  if (Entity* ship = world().findWithTag("Player")) playerpos = ship->position();
}

void BossMove::onUpdate() {
  Entity& e = entity();
  const float dt = world().deltaTime();
  timer -= dt;
  if (timer < 0) {
    if (th == 1) {
      // Between a loss and the respawn there is no ship: keep the last aim rather
      // than wait, so the charge still aims where the ship was last seen.
      if (Entity* ship = world().findWithTag("Player")) playerpos = ship->position();
      th -= 1;
    }
    if (fh == 1) {
      goforward = true;
      fh = 0;
    }
  }
  if (goforward) {
    SetEnabled<UpDown>(&e, false);
    if (e.anchoredPosition().x > MaxMoveForward && timer < 0) {
      e.translate({-dt * maxSpeed, 0, 0});
    } else {
      goback = true;
      goforward = false;
    }
    const float aim = std::min(playerpos.y, aimCeiling);
    if (e.position().y > aim) e.translate({0, -dt * maxSpeed, 0});
    if (e.position().y < aim) e.translate({0, dt * maxSpeed, 0});
  }
  if (goback) {
    if (e.position().x < initialposx) {
      e.translate({dt * maxSpeed, 0, 0});
    } else {
      goback = false;
      goforward = false;
      SetEnabled<UpDown>(&e, true);
    }
  }
  if (timer < -4) {
    timer = rearm;
    // A counter set above 1 never fires and keeps counting: it stops at the top.
    fh = AddSaturated(fh, 1);
    th = AddSaturated(th, 1);
  }
}

}  // namespace nh::game
