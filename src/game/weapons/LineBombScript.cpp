#include "game/weapons/LineBombScript.h"

#include "game/player/PlayerShooting.h"

namespace nh::game {

NH_BEHAVIOUR(LineBombScript);

void LineBombScript::describe(Describe<LineBombScript>& d) {
  d.field("height", &LineBombScript::height);
  d.staticField("bomboff", &bomboff);
}

void LineBombScript::onStart() {
  // Only one beam is ever in play. A beam lost with the ship while shrinking leaves the
  // switch set; left alone, it would make this new beam vanish on its first frame.
  bomboff = false;
  const Vec3 s = entity().localScale();
  height = s.y;
  entity().setLocalScale({s.x, 0, 1});
}

void LineBombScript::onUpdate() {
  Vec3 s = entity().localScale();
  if (bomboff) {
    s.y -= 0.1f;
    entity().setLocalScale(s);
    if (s.y < 0) {
      world().destroy(world().findWithTag("LineBomb"));
      PlayerShooting::LineBombTime = 2;
      bomboff = false;
    }
  } else if (s.y <= height) {
    s.y += 0.1f;
    entity().setLocalScale(s);
  }
}

}  // namespace nh::game
