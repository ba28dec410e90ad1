#include "engine/ui/touch_controls.h"

#include "engine/core/state_writer.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace nh {

NH_COMPONENT(TouchControls, "touchControls");

void TouchControls::describe(Describe<TouchControls>& d) {
  d.field("idleAlpha", &TouchControls::idleAlpha).field("heldAlpha", &TouchControls::heldAlpha)
      .field("hideWithKeys", &TouchControls::hideWithKeys).field("fadeTime", &TouchControls::fadeTime);
}

void TouchControls::onEnable() { world().system<UiSystem>().addControls(this); }

void TouchControls::onDisable() {
  if (auto* ui = world().systemIfAny<UiSystem>()) ui->removeControls(this);
}

void TouchControls::advance(float udt, bool keysLast) {
  hidden_ = hideWithKeys && keysLast;
  auto toward = [&](float& v, float target) {
    if (fadeTime <= 0) {
      v = target;
      return;
    }
    // The values run over 0..1, so fadeTime 0.25 and a frame of 0.05 s give a step of 0.2, five
    // frames in all.
    const float step = udt / fadeTime;
    v = v < target ? std::min(target, v + step) : std::max(target, v - step);
  };
  toward(visibility_, hidden_ || locked_ ? 0.f : 1.f);
  toward(standIn_, hidden_ && !locked_ ? 1.f : 0.f);
}

void TouchControls::dumpState(StateWriter& out) const {
  out.field("visibility", visibility_);
  out.field("hidden", hidden_);
  out.field("locked", locked_);
  out.field("standIn", standIn_);
}

}  // namespace nh
