#include "game/enemies/ScrollField.h"

#include "engine/render/renderers.h"
#include "game/enemies/BgHandler.h"

namespace nh::game {

NH_BEHAVIOUR(ScrollField);

void ScrollField::describe(Describe<ScrollField>& d) {
  d.field("SpeedDivider", &ScrollField::SpeedDivider).field("moveforward", &ScrollField::moveforward)
      .field("startupdelay", &ScrollField::startupdelay).field("delay", &ScrollField::delay)
      .field("speed", &ScrollField::speed).field("startspeed", &ScrollField::startspeed);
}

void ScrollField::onStart() {
  delay = 1;
  if (BgHandler::bgstarter == 1) startupdelay = true;
  if (SpeedDivider == 0) world().reportError(entity().path() + ": ScrollField: SpeedDivider is 0; the normal step stays 0");
}

void ScrollField::onUpdate() {
  const float dt = world().deltaTime();
  // A divider of 0 would make the offset infinite; the normal step stays 0 instead.
  const float normalStep = SpeedDivider != 0 ? dt / SpeedDivider : 0.0f;
  speed = normalStep;
  if (!startupdelay) {
    apply(normalStep);
    return;
  }
  if (delay >= 0) delay -= world().smoothDeltaTime();
  if (delay > 0) return;
  if (speed > startspeed) startspeed += dt / 3000.0f;
  // Per frame, not per second: once ramped up the picture keeps moving whatever the time scale.
  apply(startspeed);
}

void ScrollField::apply(float step) {
  auto* mesh = entity().get<MeshRenderer>();
  if (!mesh) {
    if (!reported_) world().reportError(entity().path() + ": ScrollField: no mesh component to scroll");
    reported_ = true;
    return;
  }
  mesh->scroll({moveforward ? -step : step, 0});
}

}  // namespace nh::game
