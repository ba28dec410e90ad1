#pragma once
#include "engine/core/world.h"

namespace nh::game {

class DamageHandler;

// The boss's hit points as a bar while the boss is on screen. Sits on the bar's root
// UI element; `Fill` is a child whose right anchor follows the share of hit points
// left, `Trail` one that follows it down more slowly (the damage just taken). The boss
// is the first DamageHandler with isBOSS; its hit points when first seen count as
// full unless `maxHealth` is set. The bar fades in while the boss is inside the view
// (its x within `margin` world units of the edge) and out otherwise. Drawing only:
// it reads the boss and never changes it.
class BossHealthBar : public Behaviour {
 public:
  EntityRef Fill;
  EntityRef Trail;
  int maxHealth = 0;        // 0: the boss's hit points when first seen
  float margin = 1.0f;      // world units beyond the view's edge that count as on screen
  float fadeTime = 0.35f;   // seconds (unscaled) to show or hide
  float trailSpeed = 0.6f;  // share of the bar per second the trail closes in
  float shown = 0;          // share of hit points the fill shows now

  static void describe(Describe<BossHealthBar>& d);
  void onStart() override;
  void onUpdate() override;
  void dumpState(StateWriter& out) const override;

 private:
  DamageHandler* boss();
  void show(bool on, float duration);
  void setShare(Entity* part, float share);
  Ref<DamageHandler> boss_;
  bool visible_ = false, seen_ = false;
  int lookIn_ = 0;
  float trail_ = 1;
};

}  // namespace nh::game
