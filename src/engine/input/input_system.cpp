/*
 * Merges keys, script-held axes, the pad stick and on-screen joysticks into two virtual axes and a
 * back-key query. Setters store their values and tell the UI system when they are off rest;
 * nothing is combined until a reader calls axis(), which asks the joysticks first and then
 * hardwareAxes(). Keys are not stored here: they are read from the UI system at each query.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/joystick.h"
#include "engine/ui/keys.h"
#include "engine/ui/ui_system.h"

namespace nh {

InputSystem::InputSystem(World& w) : w_(w) {
  w.system<UiSystem>();  // keys and fingers come through it
}

namespace {
float KeyAxis(const UiSystem& ui, std::initializer_list<const char*> minus, std::initializer_list<const char*> plus) {
  auto any = [&](std::initializer_list<const char*> keys) {
    for (const char* k : keys)
      if (ui.keyHeld(k)) return true;
    return false;
  };
  // Opposite keys held together cancel to 0, which Pick then treats as rest, so the next source
  // gets its turn.
  return (any(plus) ? 1.f : 0.f) - (any(minus) ? 1.f : 0.f);
}

float Pick(float a, float b, float c) { return a != 0 ? a : b != 0 ? b : c; }
}  // namespace

Vec2 InputSystem::padStick() const {
  const float m = pad_.length();
  // The negated test also sends a NaN length to rest; a dead zone of 1 or more would make the
  // divisor below zero or negative.
  if (!(m > deadZone) || deadZone >= 1) return {};
  // Rescaled so the output grows from 0 at the dead zone's edge.
  const float k = std::min(1.f, (m - deadZone) / (1 - deadZone)) / m;
  // With deadZone 0.25, a raw (0.625, 0) gives k = (0.375 / 0.75) / 0.625 = 0.8 and so x = 0.5.
  return {Clamp(pad_.x * k, -1, 1), Clamp(pad_.y * k, -1, 1)};
}

void InputSystem::setHeldAxes(Vec2 hv) {
  // Finiteness is tested first because Clamp lets NaN through.
  auto axis = [](float v) { return std::isfinite(v) ? Clamp(v, -1, 1) : 0.f; };
  held_ = {axis(hv.x), axis(hv.y)};
  if (held_.x != 0 || held_.y != 0) w_.system<UiSystem>().noteKeysUsed();
}

void InputSystem::setPadStick(Vec2 raw) {
  // Stored raw, so a later change of deadZone applies to the current reading too.
  pad_ = raw;
  if (Vec2 p = padStick(); p.x != 0 || p.y != 0) w_.system<UiSystem>().noteKeysUsed();
}

void InputSystem::pressBack() {
  UiSystem& ui = w_.system<UiSystem>();
  ui.keyDown("Back");
  // Released at once so the key does not stay held; backPressed() looks at keys that went down,
  // not at held ones.
  ui.keyUp("Back");
}

Vec2 InputSystem::hardwareAxes() const {
  Vec2 keys;
  if (const auto* ui = w_.systemIfAny<UiSystem>()) {
    keys.x = KeyAxis(*ui, {"Left", "A", "PadLeft"}, {"Right", "D", "PadRight"});
    keys.y = KeyAxis(*ui, {"Down", "S", "PadDown"}, {"Up", "W", "PadUp"});
  }
  Vec2 pad = padStick();
  // Chosen per axis: a held "D" can supply x while the pad stick supplies y.
  return {Pick(keys.x, held_.x, pad.x), Pick(keys.y, held_.y, pad.y)};
}

float InputSystem::axis(const std::string& name) const {
  const bool h = name == "Horizontal";
  if (!h && name != "Vertical") return 0;
  for (Joystick* j : joysticks_) {
    if (!j->publishing()) continue;
    Vec2 a = j->rawAxes();
    // One axis off rest claims both: a stick pushed straight right answers 0 for "Vertical",
    // whatever the keyboard holds.
    if (a.x != 0 || a.y != 0) return h ? a.x : a.y;
  }
  Vec2 hw = hardwareAxes();
  return h ? hw.x : hw.y;
}

bool InputSystem::backPressed() const {
  const auto* ui = w_.systemIfAny<UiSystem>();
  if (!ui) return false;
  for (auto& k : ui->keysWentDown())
    if (IsBackKey(k)) return true;
  return false;
}

void InputSystem::addJoystick(Joystick& j) {
  // A second sign-in is ignored and keeps its old place; list order decides which joystick axis()
  // asks first.
  if (std::find(joysticks_.begin(), joysticks_.end(), &j) == joysticks_.end()) joysticks_.push_back(&j);
}

void InputSystem::removeJoystick(Joystick& j) { std::erase(joysticks_, &j); }

void InputSystem::inputPhase(World&) {
  // Walks a copy, so a tick that switches a joystick on or off cannot invalidate the loop.
  auto list = joysticks_;
  for (Joystick* j : list) j->tick();
}

}  // namespace nh
