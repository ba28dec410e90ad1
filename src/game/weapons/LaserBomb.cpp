/*
 * Grows the beam from zero height to its template scale, then enables the MoveForward that sends
 * it off.
 */
#include "game/weapons/LaserBomb.h"

#include "game/common.h"
#include "game/enemies/MoveForward.h"

namespace nh::game {

NH_BEHAVIOUR(LaserBomb);

void LaserBomb::describe(Describe<LaserBomb>& d) { d.field("height", &LaserBomb::height); }

void LaserBomb::onStart() {
  // Read before the next line flattens the scale, as it is the limit onUpdate grows towards.
  height = entity().localScale().y;
  entity().setLocalScale({20, 0, 1});
}

void LaserBomb::onUpdate() {
  Vec3 s = entity().localScale();
  if (s.y <= height) {
    s.y += 0.4f;
    entity().setLocalScale(s);
  } else {
    SetEnabled<MoveForward>(&entity(), true);
  }
}

}  // namespace nh::game
