#include "engine/ui/ui.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/ui/keys.h"
#include "engine/ui/ui_system.h"

namespace nh {

NH_COMPONENT(Canvas, "canvas");
NH_COMPONENT(Text, "text");
NH_COMPONENT(Image, "image");
NH_COMPONENT(Button, "button");

void Canvas::describe(Describe<Canvas>& d) { d.field("sortOrder", &Canvas::sortOrder).field("overlay", &Canvas::overlay); }

void Canvas::onCreate() {
  Entity& e = entity();
  // Elements below were laid out by anchored position while this rect may not have
  // existed yet (the loader builds children before any creation hook runs): note
  // their anchored positions and put them back once the rect is right.
  std::vector<std::pair<Entity*, Vec2>> kept;
  std::vector<Entity*> stack(e.children().rbegin(), e.children().rend());
  while (!stack.empty()) {
    Entity* d = stack.back();
    stack.pop_back();
    if (d->hasRect()) kept.emplace_back(d, d->anchoredPosition());
    for (auto it = d->children().rbegin(); it != d->children().rend(); ++it) stack.push_back(*it);
  }
  RectTransform& r = e.rect();
  r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
  r.size = {kWidth, kHeight};
  Entity* p = e.parent();
  if (!p || !p->hasRect()) {
    // A screen canvas: centred on the view, one canvas unit = kUnit world units,
    // wherever its (non-UI) parent sits.
    e.setPosition({0, 0, e.position().z});
    Vec3 ps = p ? p->lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    e.setLocalScale({div(kUnit, ps.x), div(kUnit, ps.y), 1});
  }
  for (auto& [d, ap] : kept) d->setAnchoredPosition(ap);
}

void Text::describe(Describe<Text>& d) {
  d.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color)
      .field("align", &Text::align).field("order", &Text::order);
}

void Image::describe(Describe<Image>& d) {
  d.field("sprite", &Image::sprite).field("color", &Image::color).field("order", &Image::order);
}

void Button::describe(Describe<Button>& d) {
  d.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("onPress", &Button::onPress)
      .field("onRelease", &Button::onRelease)
      .field("keys", &Button::keys);
}

namespace {
void Fire(World& w, const std::vector<EventBinding>& list) {
  for (auto& b : std::vector<EventBinding>(list)) {  // a handler may change the list
    Entity* t = b.target.get();
    if (!t) continue;
    std::string err;
    if (!Registry::instance().invoke(*t, b.method, &err)) w.reportError("button event: " + err);
  }
}
}  // namespace

void Button::firePress() { Fire(world(), onPress); }
void Button::fireRelease() { Fire(world(), onRelease); }
void Button::fireClick() { Fire(world(), onClick); }

void Button::onCreate() {
  for (auto& k : keys)
    if (!IsKeyName(k)) world().reportError(entity().path() + ": button key \"" + k + "\" is not a key name");
}

void Button::dumpState(nlohmann::json& out) const { out["pressed"] = pressed(); }

// ---- Graphic ----

void Graphic::startFade(Color target, float duration, bool ignoreTimeScale) {
  from_ = fade_;
  to_ = target;
  elapsed_ = 0;
  duration_ = duration;
  unscaled_ = ignoreTimeScale;
  fading_ = duration > 0;
  if (!fading_) {
    fade_ = to_;
    return;
  }
  if (!tracked_) world().system<UiSystem>().trackFade(*this);
}

void Graphic::crossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
  Color t = fade_;
  t.a = target;
  startFade(t, duration, ignoreTimeScale);
}

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  Color t = target;
  if (!useAlpha) t.a = fade_.a;
  startFade(t, duration, ignoreTimeScale);
}

void Graphic::advanceFade(float scaledDt, float unscaledDt) {
  if (!fading_) return;
  elapsed_ += unscaled_ ? unscaledDt : scaledDt;
  // Fixed steps summed in float fall a hair short of the duration; that counts as done.
  float t = elapsed_ >= duration_ * (1 - 1e-5f) ? 1.f : Clamp01(elapsed_ / duration_);
  fade_ = Lerp(from_, to_, t);
  if (t >= 1.f) fading_ = false;
}

Color Graphic::drawColor() const {
  return {color.r * fade_.r, color.g * fade_.g, color.b * fade_.b, color.a * fade_.a};
}

void Graphic::dumpState(nlohmann::json& out) const {
  out["fadeColor"] = {fade_.r, fade_.g, fade_.b, fade_.a};
  out["fading"] = fading_;
}

}  // namespace nh
