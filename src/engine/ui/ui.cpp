/*
 * Sizes and places canvases, runs the event lists of buttons and carries out the colour fades of
 * graphics. A canvas changes its rect only between recording the anchored positions below it and
 * putting them back. A timed fade registers its graphic with the UI system, moves on with each
 * advanceFade, and takes effect through drawColor, which leaves the authored colour alone.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/core/world.h"
#include "engine/input/keys.h"
#include "engine/ui/ui_system.h"

namespace nh {

NH_COMPONENT(Canvas, "canvas");
NH_COMPONENT(Text, "text");
NH_COMPONENT(Image, "image");
NH_COMPONENT(Button, "button");

void Canvas::describe(Describe<Canvas>& d) { d.field("sortOrder", &Canvas::sortOrder).field("overlay", &Canvas::overlay); }

namespace {
// Elements below were laid out by anchored position; a rect that changes size moves
// them unless they are put back.
std::vector<std::pair<Entity*, Vec2>> AnchoredBelow(Entity& e) {
  // Collects every descendant that has a rect, parents before their children and siblings in
  // order, which is why children are pushed in reverse. An entity without a rect is not recorded,
  // but those below it are still visited.
  std::vector<std::pair<Entity*, Vec2>> kept;
  std::vector<Entity*> stack(e.children().rbegin(), e.children().rend());
  while (!stack.empty()) {
    Entity* d = stack.back();
    stack.pop_back();
    if (d->hasRect()) kept.emplace_back(d, d->anchoredPosition());
    for (auto it = d->children().rbegin(); it != d->children().rend(); ++it) stack.push_back(*it);
  }
  return kept;
}
}  // namespace

// Having a parent is not enough to be nested: below an entity without a rect the canvas still
// belongs to the screen.
bool Canvas::isScreenCanvas() const {
  Entity* p = entity().parent();
  return !p || !p->hasRect();
}

// At an aspect of 2 the width is 200; at 4:3 it would be about 133, so kWidth, about 178, is used
// instead.
float Canvas::OverlayWidth(float aspect) { return std::max(kWidth, kHeight * aspect); }

float Canvas::screenWidth(float aspect) const { return overlay ? OverlayWidth(aspect) : kWidth; }

void Canvas::onCreate() {
  world().system<UiSystem>();  // it widens screen canvases when the window changes shape
  Entity& e = entity();
  // The loader builds children before any creation hook runs, so this rect may not
  // have existed when they were placed.
  auto kept = AnchoredBelow(e);
  RectTransform& r = e.rect();
  r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
  r.size = {isScreenCanvas() ? screenWidth(world().windowAspect()) : kWidth, kHeight};
  Entity* p = e.parent();
  if (isScreenCanvas()) {
    // A screen canvas: centred on the view, one canvas unit = kUnit world units,
    // wherever its (non-UI) parent sits.
    e.setPosition({0, 0, e.position().z});
    Vec3 ps = p ? p->lossyScale() : Vec3{1, 1, 1};
    // Dividing by the parent's scale cancels it: under a parent scaled by 2 the local scale is
    // 0.05, which comes out as 0.1 in the world. A parent scale of 0 cannot be cancelled, so the
    // value is left as it is.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    e.setLocalScale({div(kUnit, ps.x), div(kUnit, ps.y), 1});
  }
  for (auto& [d, ap] : kept) d->setAnchoredPosition(ap);
}

void Canvas::setWidth(float w) {
  Entity& e = entity();
  // An unchanged width returns early and spares the walk over everything below.
  if (e.rect().size.x == w) return;
  auto kept = AnchoredBelow(e);
  e.rect().size.x = w;
  for (auto& [d, ap] : kept) d->setAnchoredPosition(ap);
}

void Text::describe(Describe<Text>& d) {
  d.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color)
      .field("align", &Text::align).field("order", &Text::order)
      .check([](const Text& t) -> std::string {
        if (!(t.fontSize > 0)) return "fontSize must be above 0, is " + NumberText(t.fontSize);
        if (t.align != "left" && t.align != "center" && t.align != "right")
          return "align \"" + t.align + "\" is not left, center or right";
        return {};
      });
}

void Image::describe(Describe<Image>& d) {
  d.field("sprite", &Image::sprite).field("color", &Image::color).field("order", &Image::order);
}

void Button::describe(Describe<Button>& d) {
  d.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("onPress", &Button::onPress)
      .field("onRelease", &Button::onRelease)
      .field("keys", &Button::keys)
      .check([](const Button& b) -> std::string {
        for (auto& k : b.keys)
          if (!IsKeyName(k)) return "key \"" + k + "\" is not a key name";
        return {};
      });
}

namespace {
// Calls each entry's method in list order. An entry whose target is gone is skipped, and a failed
// call is reported without stopping the ones after it.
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

// An unknown key name is reported with the entity's path but stays in the list.
void Button::onCreate() {
  for (auto& k : keys)
    if (!IsKeyName(k)) world().reportError(entity().path() + ": button key \"" + k + "\" is not a key name");
}

void Button::dumpState(StateWriter& out) const { out.field("pressed", pressed()); }

// ---- Graphic ----

void Graphic::startFade(Color target, float duration, bool ignoreTimeScale) {
  // Starting from the present multiplier lets a new fade take over from a running one without a
  // jump.
  from_ = fade_;
  to_ = target;
  elapsed_ = 0;
  duration_ = duration;
  unscaled_ = ignoreTimeScale;
  // A duration of 0 or less applies the target at once and also ends any fade still running. It
  // also means duration_ is above 0 whenever fading_ is set, which the division in advanceFade
  // needs.
  fading_ = duration > 0;
  if (!fading_) {
    fade_ = to_;
    return;
  }
  // tracked_ keeps a graphic whose fade is replaced midway from entering the list twice.
  if (!tracked_) world().system<UiSystem>().trackFade(*this);
}

void Graphic::crossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
  // The other channels keep their present values as the target, so a colour fade that was still
  // running stops where it is.
  Color t = fade_;
  t.a = target;
  startFade(t, duration, ignoreTimeScale);
}

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  Color t = target;
  if (!useAlpha) t.a = fade_.a;
  startFade(t, duration, ignoreTimeScale);
}

namespace {
// Fixed steps summed in float fall a hair short of the duration; that counts as done.
bool FadeDone(float elapsed, float duration) { return elapsed >= duration * (1 - 1e-5f); }
}  // namespace

// Uses the same clock and the same test as advanceFade, so the forecast agrees with what that call
// does when given the same steps. With no fade running it returns true.
bool Graphic::fadeEndsThisFrame(float scaledDt, float unscaledDt) const {
  return !fading_ || FadeDone(elapsed_ + (unscaled_ ? unscaledDt : scaledDt), duration_);
}

void Graphic::advanceFade(float scaledDt, float unscaledDt) {
  if (!fading_) return;
  elapsed_ += unscaled_ ? unscaledDt : scaledDt;
  // Once done, t is exactly 1 and the fade lands on its target rather than just short of it.
  // Before that it is the share of time gone: 0.2 s of 0.5 s gives 0.4.
  float t = FadeDone(elapsed_, duration_) ? 1.f : Clamp01(elapsed_ / duration_);
  fade_ = Lerp(from_, to_, t);
  if (t >= 1.f) fading_ = false;
}

// Multiplies channel by channel: an authored alpha of 0.5 under a fade alpha of 0.5 draws at 0.25.
Color Graphic::drawColor() const {
  return {color.r * fade_.r, color.g * fade_.g, color.b * fade_.b, color.a * fade_.a};
}

void Graphic::dumpState(StateWriter& out) const {
  out.field("fadeColor", fade_);
  out.field("fading", fading_);
}

}  // namespace nh
