#include "pilot/visible_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/shape.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace nh {

bool VisibleView::shows(const std::string& text) const {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

const SeenThing* VisibleView::first(const std::string& tag) const {
  for (const SeenThing& t : things)
    if (t.tag == tag) return &t;
  return nullptr;
}

const SeenButton* VisibleView::button(const std::string& label) const {
  for (const SeenButton& b : buttons)
    if (b.label == label) return &b;
  return nullptr;
}

namespace {

// A collider's kind is its entity's tag, or the nearest tagged ancestor's (hit boxes
// are often untagged children of the craft they belong to).
const Entity* Tagged(const Entity& e) {
  for (const Entity* p = &e; p; p = p->parent())
    if (!p->tag().empty() && p->tag() != "Untagged") return p;
  return &e;
}

}  // namespace

VisibleView SeeWorld(World& w) {
  VisibleView v;
  v.halfW = w.cameraHalfWidth();
  v.halfH = w.cameraHalfHeight();
  w.forEach([&](Entity& e) {
    if (!e.activeInHierarchy()) return;
    for (auto& c : e.components()) {
      if (c->isDestroyed() || !c->enabled()) continue;
      if (auto* text = dynamic_cast<const Text*>(c.get())) {
        // A text faded out or folded to nothing is not read.
        const Vec3 scale = e.lossyScale();
        if (!text->text.empty() && text->drawColor().a > 0.05f && std::fabs(scale.x) > 1e-4f && std::fabs(scale.y) > 1e-4f)
          v.texts.push_back(text->text);
        continue;
      }
      auto* col = dynamic_cast<const Collider*>(c.get());
      if (!col) continue;
      LocalShape local;
      if (!BuildLocalShape(*col, local).empty()) continue;
      WorldShape placed;
      if (!PlaceShape(local, e.worldMatrix(), placed)) continue;
      const b2AABB& b = placed.box;
      // Only what overlaps the view is drawn; the rest is not known yet.
      if (b.upperBound.x < -v.halfW || b.lowerBound.x > v.halfW || b.upperBound.y < -v.halfH || b.lowerBound.y > v.halfH) continue;
      const Entity* kind = Tagged(e);
      SeenThing t;
      t.tag = kind->tag();
      t.name = kind->name();
      t.at = {(b.lowerBound.x + b.upperBound.x) / 2, (b.lowerBound.y + b.upperBound.y) / 2};
      t.half = {(b.upperBound.x - b.lowerBound.x) / 2, (b.upperBound.y - b.lowerBound.y) / 2};
      v.things.push_back(std::move(t));
    }
  });
  UiSystem& ui = w.system<UiSystem>();
  for (const UiSystem::ButtonPlace& p : ui.buttonPlaces()) {
    Entity& e = p.button->entity();
    // Hidden or folded to nothing, it is not there to tap.
    if (!e.activeInHierarchy() || p.bounds.max.x - p.bounds.min.x < 0.5f || p.bounds.max.y - p.bounds.min.y < 0.5f) continue;
    SeenButton b;
    if (const Text* label = e.getInChildren<Text>()) b.label = label->text;
    b.keys = p.button->keys;
    b.centre = p.bounds.centre();
    b.usable = p.interactable;
    // Whether a tap would reach it matters only for buttons that say what they do.
    if (std::any_of(b.label.begin(), b.label.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }))
      b.onTop = ui.buttonAt(b.centre) == p.button;
    v.buttons.push_back(std::move(b));
  }
  return v;
}

}  // namespace nh
