#include "engine/ui/ui.h"

#include "engine/core/world.h"

namespace nh {

NH_COMPONENT(Canvas, "canvas");
NH_COMPONENT(Text, "text");
NH_COMPONENT(Image, "image");
NH_COMPONENT(Button, "button");

void Canvas::describe(Describe<Canvas>& d) { d.field("sortOrder", &Canvas::sortOrder).field("overlay", &Canvas::overlay); }

void Canvas::onCreate() {
  Entity& e = entity();
  RectTransform& r = e.rect();
  r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
  r.size = {kWidth, kHeight};
  if (!e.parent()) {
    e.setLocalPosition({0, 0, e.localPosition().z});
    e.setLocalScale({kUnit, kUnit, 1});
  }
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
void Fire(const std::vector<EventBinding>& list) {
  for (auto& b : std::vector<EventBinding>(list)) {  // a handler may change the list
    Entity* t = b.target.get();
    if (!t) continue;
    std::string err;
    if (!Registry::instance().invoke(*t, b.method, &err)) World::current().reportError("button event: " + err);
  }
}
}  // namespace

void Button::firePress() { Fire(onPress); }
void Button::fireRelease() { Fire(onRelease); }
void Button::fireClick() { Fire(onClick); }

// ---- Graphic ----

void Graphic::crossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
  Color t = fade_;
  t.a = target;
  from_ = fade_;
  to_ = t;
  elapsed_ = 0;
  duration_ = duration;
  unscaled_ = ignoreTimeScale;
  fading_ = duration > 0;
  if (!fading_) fade_ = to_;
}

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  Color t = target;
  if (!useAlpha) t.a = fade_.a;
  from_ = fade_;
  to_ = t;
  elapsed_ = 0;
  duration_ = duration;
  unscaled_ = ignoreTimeScale;
  fading_ = duration > 0;
  if (!fading_) fade_ = to_;
}

void Graphic::advanceFade(float scaledDt, float unscaledDt) {
  if (!fading_) return;
  elapsed_ += unscaled_ ? unscaledDt : scaledDt;
  float t = duration_ > 0 ? Clamp01(elapsed_ / duration_) : 1.f;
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
