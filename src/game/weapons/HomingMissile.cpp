/*
 * Guides a missile up or down towards one enemy while its sprite passes through a chain of
 * colours. Each update first advances the colour counters, then finds or keeps a target, moves one
 * step and paints the sprite. Without a target it returns early, so the counters go on but the
 * sprite keeps its last colour.
 */
#include "game/weapons/HomingMissile.h"

#include <limits>

#include "engine/render/renderers.h"

namespace nh::game {

NH_BEHAVIOUR(HomingMissile);

void HomingMissile::describe(Describe<HomingMissile>& d) {
  d.field("maxSpeed", &HomingMissile::maxSpeed).field("peecha", &HomingMissile::peecha)
      .field("closest", &HomingMissile::closest).field("defaultcolor", &HomingMissile::defaultcolor)
      .field("A", &HomingMissile::A).field("B", &HomingMissile::B).field("C", &HomingMissile::C)
      .field("D", &HomingMissile::D)
      .field("colorincrement1", &HomingMissile::colorincrement1)
      .field("colorincrement2", &HomingMissile::colorincrement2)
      .field("colorincrement3", &HomingMissile::colorincrement3)
      .field("colorincrement4", &HomingMissile::colorincrement4)
      .field("colorindex", &HomingMissile::colorindex, {1, 4})
      .field("color1", &HomingMissile::color1).field("color2", &HomingMissile::color2)
      .field("color3", &HomingMissile::color3);
}

Entity* HomingMissile::FindClosestEnemy() const {
  const Vec3 self = entity().position();
  Entity* best = nullptr;
  // Starting from infinity lets the first enemy win its comparison; with no enemies the result is
  // null. Squared distances rank the same as real ones, so no root is needed.
  float bestDist = std::numeric_limits<float>::infinity();
  for (Entity* e : world().findAllWithTag("Enemy")) {
    Vec3 d = e->position() - self;
    float dist = d.x * d.x + d.y * d.y + d.z * d.z;
    if (dist < bestDist) {
      bestDist = dist;
      best = e;
    }
  }
  return best;
}

void HomingMissile::onStart() {
  // Taken before the first blend overwrites the sprite, as stage 1 fades from this colour to A.
  if (auto* s = entity().get<SpriteRenderer>()) defaultcolor = s->color;
}

// Fixed steps per frame, so a stage lasts 34 frames whatever the frame time.
void HomingMissile::advanceColour() {
  // After 34 steps of 0.03 the counter is at 1.02, and the next call hands over. The flag lets
  // that happen once; without it colorindex would climb every frame. Because the stages are tested
  // in order, the new one takes its first step in the same call.
  if (colorincrement1 < 1) colorincrement1 += 0.03f;
  else if (color1) { color1 = false; colorindex += 1; }
  if (colorincrement2 < 1 && colorindex == 2) colorincrement2 += 0.03f;
  else if (colorincrement2 >= 1 && color2) { color2 = false; colorindex += 1; }
  if (colorincrement3 < 1 && colorindex == 3) colorincrement3 += 0.03f;
  else if (colorincrement3 >= 1 && color3) { color3 = false; colorindex += 1; }
  if (colorincrement4 < 1 && colorindex == 4) colorincrement4 += 0.03f;
}

void HomingMissile::onUpdate() {
  advanceColour();

  if (!peecha) {
    closest = FindClosestEnemy();
    if (closest) peecha = true;
  }
  Entity* target = closest.get();
  if (!target) {
    peecha = false;  // searched again next frame
    return;
  }

  const float y = entity().position().y, ty = target->position().y;
  const float step = maxSpeed * world().deltaTime();
  // At speed 3 and 60 frames a second a step is 0.05 units. The missile can pass the target's
  // height by less than one step, and then turns back on the next frame.
  if (y < ty) entity().translate({0, step, 0});
  else if (y > ty) entity().translate({0, -step, 0});

  auto* sprite = entity().get<SpriteRenderer>();
  if (!sprite) return;
  // The counters end slightly above 1, so Clamp01 holds each blend at its end colour.
  switch (colorindex) {
    case 1: sprite->color = Lerp(defaultcolor, A, Clamp01(colorincrement1)); break;
    case 2: sprite->color = Lerp(A, B, Clamp01(colorincrement2)); break;
    case 3: sprite->color = Lerp(B, C, Clamp01(colorincrement3)); break;
    case 4: sprite->color = Lerp(C, D, Clamp01(colorincrement4)); break;
    default: break;
  }
}

}  // namespace nh::game
