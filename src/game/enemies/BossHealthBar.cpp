/*
 * Finds the boss, turns its remaining hit points into a share from 0 to 1, and draws it by moving
 * the right anchors of two child elements. Each update looks the boss up, works out the share and
 * whether the boss is in view, then fades the element tree and sizes both parts. boss_ and seen_
 * together tell a boss not yet met, which leaves the share alone, from one that is gone, which
 * empties it.
 */
#include "game/enemies/BossHealthBar.h"

#include <algorithm>

#include "engine/core/state_writer.h"
#include "engine/ui/ui.h"
#include "game/enemies/DamageHandler.h"

namespace nh::game {

NH_BEHAVIOUR(BossHealthBar);

void BossHealthBar::describe(Describe<BossHealthBar>& d) {
  d.field("Fill", &BossHealthBar::Fill).field("Trail", &BossHealthBar::Trail)
      .field("maxHealth", &BossHealthBar::maxHealth).field("margin", &BossHealthBar::margin)
      .field("fadeTime", &BossHealthBar::fadeTime).field("trailSpeed", &BossHealthBar::trailSpeed)
      .field("shown", &BossHealthBar::shown);
}

void BossHealthBar::onStart() {
  // Hidden at once until the boss shows; the fade multiplier, not the colours, hides it.
  visible_ = true;
  // show() returns early when the state is unchanged, so without the true above this first hide
  // would do nothing.
  show(false, 0);
  for (Entity* e : {Fill.get(), Trail.get()})
    if (e) setShare(e, 1);
}

DamageHandler* BossHealthBar::boss() {
  if (DamageHandler* b = boss_.get()) return b;
  if (seen_) return nullptr;   // it was here and is gone
  if (--lookIn_ > 0) return nullptr;          // a look around twice a second, not every frame
  lookIn_ = 30;
  for (DamageHandler* d : world().findAllOfType<DamageHandler>(true))
    if (d->isBOSS) {
      boss_ = d;
      seen_ = true;
      if (maxHealth <= 0) maxHealth = std::max(1, d->health);
      return d;
    }
  return nullptr;
}

void BossHealthBar::show(bool on, float duration) {
  if (on == visible_) return;  // a fade only when the state changes
  visible_ = on;
  std::vector<Entity*> stack{&entity()};
  while (!stack.empty()) {
    Entity* e = stack.back();
    stack.pop_back();
    for (auto& c : e->components())
      if (auto* g = dynamic_cast<Graphic*>(c.get())) g->crossFadeAlpha(on ? 1.f : 0.f, duration, true);
    for (Entity* k : e->children()) stack.push_back(k);
  }
}

void BossHealthBar::setShare(Entity* part, float share) {
  RectTransform& r = part->rect();
  // With anchorMin.x at 0.1 and a share of 0.5, the right anchor lands at 0.1 + 0.5 * 0.9 = 0.55.
  part->setAnchors(r.anchorMin, {r.anchorMin.x + Clamp01(share) * (1 - r.anchorMin.x), r.anchorMax.y});
}

void BossHealthBar::onUpdate() {
  DamageHandler* b = boss();
  bool onScreen = false;
  if (b && b->entity().activeInHierarchy()) {
    const float half = world().cameraHalfWidth() + margin;
    const Vec3 p = b->entity().position();
    onScreen = p.x < half && p.x > -half;
    shown = Clamp01(float(b->health) / float(std::max(1, maxHealth)));
  } else if (seen_ && !b) {
    shown = 0;  // it was seen and is gone: destroyed
  }
  show(onScreen, fadeTime);
  // A rise in shown lifts the trail at once; after a drop from 1 to 0.4 at speed 0.6 it takes one
  // second to catch up.
  trail_ = std::max(shown, trail_ - trailSpeed * world().unscaledDeltaTime());
  if (Entity* f = Fill.get()) setShare(f, shown);
  if (Entity* t = Trail.get()) setShare(t, trail_);
}

void BossHealthBar::dumpState(StateWriter& out) const {
  out.field("visible", visible_);
  out.field("trail", trail_);
  out.field("bossFound", boss_.get() != nullptr);
}

}  // namespace nh::game
