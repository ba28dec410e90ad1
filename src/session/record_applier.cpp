#include "session/record_applier.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/ads/ad_system.h"
#include "engine/core/dump.h"
#include "engine/core/json_read.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"
#include "session/input_kinds.h"

namespace nh {

RecordApplier::RecordApplier(World& w) : w_(w) {
  // Both exist before the frame's systems are listed, so what this queues is applied
  // in the same input phase.
  w.system<UiSystem>();
  w.system<InputSystem>();
}

void RecordApplier::setNext(InputRecord record, int frame) {
  // Replaces a record still waiting, so there is one call per frame. The frame number serves only
  // the error messages.
  next_ = std::move(record);
  frame_ = frame;
}

void RecordApplier::inputPhase(World&) {
  InputRecord r = std::move(next_);
  next_ = {};
  // Focus counts once a frame, as it stands at the frame's end: a window that loses
  // focus and has it back within one frame (as some do while they open) was never away.
  std::optional<bool> lost;
  for (const InputEvent& e : r.events) {
    if (e.kind == InputEvent::Kind::Focus) {
      lost = e.flag;
      continue;
    }
    std::string err = apply(e);
    if (err.empty()) continue;
    ++failures_;
    w_.reportError(label_ + ": frame " + std::to_string(frame_) + ": " + err);
  }
  if (lost && *lost != focusLost_) apply(InputEvent::FocusLost(*lost));
}

std::string RecordApplier::apply(const InputEvent& e) {
  using K = InputEvent::Kind;
  // Only what a recording can hold is carried out, so every run that plays can be replayed.
  if (std::string why = CheckEvent(e); !why.empty()) return why;
  UiSystem& ui = w_.system<UiSystem>();
  InputSystem& input = w_.system<InputSystem>();
  switch (e.kind) {
    case K::PointerDown: input.pointerDown(e.finger, e.at); return {};
    case K::PointerMove: input.pointerMove(e.finger, e.at); return {};
    case K::PointerUp: input.pointerUp(e.finger, e.at); return {};
    case K::KeyDown: input.keyDown(e.name); return {};
    case K::KeyUp: input.keyUp(e.name); return {};
    case K::PadStick: input.setPadStick(e.at); return {};
    case K::Axes: input.setHeldAxes(e.at); return {};
    case K::Back: input.pressBack(); return {};
    case K::Focus:
      focusLost_ = e.flag;
      w_.notifyAppPause(e.flag);
      return {};
    case K::Ad: return w_.system<AdSystem>().arrive(e.name);  // delivered in the ad step
    case K::Resize:
      w_.setScreenSize(e.at.x, e.at.y);
      w_.setWindowAspect(e.value);
      return {};
    case K::TimeScale: w_.setTimeScale(e.value); return {};
    case K::Press:
    case K::Release:
    case K::Click: {
      Entity* target = FindByNameOrPath(w_, e.name);
      if (!target) return "no entity " + e.name;
      Button* b = target->get<Button>();
      if (!b) return e.name + " has no button";
      if (e.kind == K::Press) ui.pressButton(*b);
      else if (e.kind == K::Release) ui.releaseButton(*b);
      else ui.clickButton(*b);
      return {};
    }
    case K::Call: {
      Entity* target = FindByNameOrPath(w_, e.name);
      if (!target) return "no entity " + e.name;
      std::string err;
      Registry::instance().invoke(*target, e.method, &err);
      return err;
    }
    case K::Set: return setField(e);
  }
  return "unknown input event";
}

// A plain field (number, flag, text, vector, colour, scene name) of a behaviour, through its
// declared loader; references need the loader's resolution and are refused.
std::string RecordApplier::setField(const InputEvent& e) {
  Entity* target = FindByNameOrPath(w_, e.name);
  if (!target) return "no entity " + e.name;
  const auto dot = e.method.find('.');
  const TypeInfo* t = dot == std::string::npos ? nullptr : Registry::instance().find(e.method.substr(0, dot));
  const FieldInfo* f = t ? t->field(e.method.substr(dot + 1)) : nullptr;
  if (!f) return "set: no field " + e.method;
  static constexpr FieldKind kPlain[] = {FieldKind::Int, FieldKind::Float, FieldKind::Bool, FieldKind::String,
                                         FieldKind::Vec2, FieldKind::Vec3, FieldKind::Color, FieldKind::Scene};
  if (std::find(std::begin(kPlain), std::end(kPlain), f->kind) == std::end(kPlain))
    return "set: " + e.method + " is a reference or a list; only plain fields can be set";
  Component* c = FindComponentOf(target, t->isInstance);
  if (!c) return "set: " + e.name + " has no " + t->name;
  nlohmann::json value;
  std::string why;
  if (!ParseJsonText(e.text, "set " + e.method, value, why)) return why;
  std::vector<std::string> errors;
  LoadCtx ctx;
  ctx.file = "set";
  ctx.where = e.name;
  ctx.errors = &errors;
  // A scene name is held to the scene files, as the data's are.
  if (Assets* assets = w_.assets()) ctx.assetExists = [assets](FieldKind k, const std::string& n) { return assets->assetExists(k, n); };
  if (!f->load(*c, value, ctx, e.method) || !errors.empty()) return errors.empty() ? "set: " + e.method + " not set" : errors[0];
  return {};
}

}  // namespace nh
