#include "game/weapons/PickupLabel.h"

#include "engine/physics/collider.h"
#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/state/ScorePopups.h"
#include "game/state/Variables.h"

namespace nh::game {

NH_BEHAVIOUR(PickupLabel);

void PickupLabel::describe(Describe<PickupLabel>& d) {
  d.field("text", &PickupLabel::text).field("Label", &PickupLabel::Label).field("Flash", &PickupLabel::Flash)
      .field("shown", &PickupLabel::shown).field("score", &PickupLabel::score, kPointsRange);
}

void PickupLabel::onTrigger(Collider& other) {
  if (shown || !other.entity().compareTag("Player")) return;
  shown = true;
  const Vec3 at = entity().position();
  SpawnAt(world(), Flash, at, 0);
  // Where it can be read: clear of the view's edges, and room above for it to rise and
  // stay under the HUD's band and the boss bar below it (the top 1.55 world units).
  const float hw = world().cameraHalfWidth(), hh = world().cameraHalfHeight();
  const Vec3 place{Clamp(at.x, -hw + 2.2f, hw - 2.2f), Clamp(at.y + 0.6f, -hh + 0.6f, hh - 3.0f), at.z};
  if (Entity* label = SpawnAt(world(), Label, place, 0))
    if (Text* t = label->getInChildren<Text>(true)) t->text = text;
  Variables::AddScore(score);
  ScorePopups::Show(world(), {at.x, at.y - 0.5f, at.z}, score);  // under the label, which rises above it
}

}  // namespace nh::game
