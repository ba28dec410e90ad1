/*
 * Queues pointer and key events as they arrive and turns them into per-frame state in inputPhase.
 * That call replaces the previous frame's applied events and pressed keys, while held keys carry
 * over until their release is applied. Stick and scripted axes bypass the queue and take effect at
 * once. axis() asks the registered sources first and falls back to hardwareAxes(), which merges
 * held keys, scripted axes and the stick.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/axis_source.h"
#include "engine/input/keys.h"

namespace nh {

namespace {
float Pick(float a, float b, float c) { return a != 0 ? a : b != 0 ? b : c; }
}  // namespace

void InputSystem::pointerDown(int finger, Vec2 at) { queue_.push_back({Event::Kind::PointerDown, finger, at, {}}); }
void InputSystem::pointerMove(int finger, Vec2 at) { queue_.push_back({Event::Kind::PointerMove, finger, at, {}}); }
void InputSystem::pointerUp(int finger, Vec2 at) { queue_.push_back({Event::Kind::PointerUp, finger, at, {}}); }
void InputSystem::keyDown(const std::string& key) { queue_.push_back({Event::Kind::KeyDown, 0, {}, key}); }
void InputSystem::keyUp(const std::string& key) { queue_.push_back({Event::Kind::KeyUp, 0, {}, key}); }

void InputSystem::pressBack() {
  keyDown("Back");
  keyUp("Back");
}

// With a dead zone of 0.25, a raw (0.625, 0) gives k = (0.375 / 0.75) / 0.625 = 0.8, so the result
// is (0.5, 0).
Vec2 InputSystem::padStick() const {
  const float m = pad_.length();
  // Written as a negated comparison so that a NaN length reads as rest too; a dead zone of 1 would
  // divide by zero below.
  if (!(m > deadZone) || deadZone >= 1) return {};
  // Rescaled so the output grows from 0 at the dead zone's edge.
  const float k = std::min(1.f, (m - deadZone) / (1 - deadZone)) / m;
  return {Clamp(pad_.x * k, -1, 1), Clamp(pad_.y * k, -1, 1)};
}

void InputSystem::setHeldAxes(Vec2 hv) {
  auto axis = [](float v) { return std::isfinite(v) ? Clamp(v, -1, 1) : 0.f; };
  heldAxes_ = {axis(hv.x), axis(hv.y)};
  if (heldAxes_.x != 0 || heldAxes_.y != 0) last_ = LastInput::Keys;
}

void InputSystem::setPadStick(Vec2 raw) {
  pad_ = raw;
  if (Vec2 p = padStick(); p.x != 0 || p.y != 0) last_ = LastInput::Keys;
}

Vec2 InputSystem::hardwareAxes() const {
  auto key = [&](std::initializer_list<const char*> minus, std::initializer_list<const char*> plus) {
    auto any = [&](std::initializer_list<const char*> keys) {
      return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return keyHeld(k); });
    };
    // Opposite keys held together cancel to 0, which lets the scripted axis or the stick through.
    return (any(plus) ? 1.f : 0.f) - (any(minus) ? 1.f : 0.f);
  };
  Vec2 keys{key({"Left", "A", "PadLeft"}, {"Right", "D", "PadRight"}), key({"Down", "S", "PadDown"}, {"Up", "W", "PadUp"})};
  Vec2 pad = padStick();
  return {Pick(keys.x, heldAxes_.x, pad.x), Pick(keys.y, heldAxes_.y, pad.y)};
}

float InputSystem::axis(const std::string& name) const {
  const bool h = name == "Horizontal";
  if (!h && name != "Vertical") return 0;
  for (AxisSource* s : sources_) {
    if (!s->publishing()) continue;
    Vec2 a = s->rawAxes();
    // The first source off rest decides both axes: at (0.5, 0) Vertical reads 0 even with Up held.
    if (a.x != 0 || a.y != 0) return h ? a.x : a.y;
  }
  Vec2 hw = hardwareAxes();
  return h ? hw.x : hw.y;
}

bool InputSystem::backPressed() const {
  return std::any_of(wentDown_.begin(), wentDown_.end(), [](const std::string& k) { return IsBackKey(k); });
}

void InputSystem::addAxisSource(AxisSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void InputSystem::removeAxisSource(AxisSource& s) { std::erase(sources_, &s); }

void InputSystem::inputPhase(World&) {
  // A copy, so settle() may add or remove sources without breaking the loop.
  auto list = sources_;
  for (AxisSource* s : list) s->settle();
  wentDown_.clear();
  applied_.clear();
  auto q = std::move(queue_);
  queue_.clear();
  for (size_t i = 0; i < q.size(); ++i) {
    Event& ev = q[i];
    // Numbered before repeats are dropped, so gaps can appear: a fresh A down, A down, A up leaves
    // 0 and 2.
    ev.seq = i;
    switch (ev.kind) {
      case Event::Kind::PointerDown: last_ = LastInput::Touch; break;
      case Event::Kind::KeyDown:
        if (!held_.insert(ev.key).second) continue;  // a repeat
        last_ = LastInput::Keys;
        wentDown_.push_back(ev.key);
        break;
      case Event::Kind::KeyUp:
        if (!held_.erase(ev.key)) continue;
        break;
      default: break;
    }
    applied_.push_back(std::move(ev));
  }
}

}  // namespace nh
