/*
 * Eases a set of on-screen controls between shown and hidden. Enabling hands the UI system a raw
 * pointer, its fade phase then calls advance, and disabling takes the pointer out again.
 */
#include "engine/ui/touch_controls.h"

#include <nlohmann/json.hpp>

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
  const float target = hidden_ ? 0.f : 1.f;
  if (fadeTime <= 0) {
    visibility_ = target;
    return;
  }
  const float step = udt / fadeTime;
  // The clamp lands exactly on the target. With fadeTime 0.25 a 0.05 s frame moves 0.2, and a
  // reversal continues from the current value.
  visibility_ = visibility_ < target ? std::min(target, visibility_ + step) : std::max(target, visibility_ - step);
}

void TouchControls::dumpState(nlohmann::json& out) const {
  out["visibility"] = visibility_;
  out["hidden"] = hidden_;
}

}  // namespace nh
