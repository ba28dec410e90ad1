/*
 * Fades parts of an overlay while tagged entities are beneath them. Each advance rebuilds the list
 * of parts from the children, compares what each part draws with the canvas positions of the
 * tagged entities, and moves its alpha one step. The results stay in parts_, where partAlpha and
 * under look them up until the next advance.
 */
#include "engine/ui/see_through.h"

#include <algorithm>

#include "engine/core/json_read.h"
#include "engine/core/state_writer.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace nh {

NH_COMPONENT(SeeThrough, "seeThrough");

void SeeThrough::describe(Describe<SeeThrough>& d) {
  d.field("tags", &SeeThrough::tags)
      .field("alpha", &SeeThrough::alpha)
      .field("margin", &SeeThrough::margin)
      .field("fadeTime", &SeeThrough::fadeTime)
      .check([](const SeeThrough& s) -> std::string {
        if (!(s.alpha >= 0 && s.alpha <= 1)) return "alpha must be within 0..1, is " + NumberText(s.alpha);
        if (!(s.margin >= 0)) return "margin must not be negative, is " + NumberText(s.margin);
        if (!(s.fadeTime >= 0)) return "fadeTime must not be negative, is " + NumberText(s.fadeTime);
        return {};
      });
}

void SeeThrough::onEnable() { world().system<UiSystem>().addSeeThrough(this); }

void SeeThrough::onDisable() {
  if (auto* ui = world().systemIfAny<UiSystem>()) ui->removeSeeThrough(this);
}

namespace {
// A disabled canvas does not count, so a child carrying one is still treated as a part.
bool HasCanvas(const Entity& e) {
  const Canvas* c = e.get<Canvas>();
  return c && c->enabled();
}
// Uses the drawn colour, so a graphic whose own colour or running fade has brought its alpha to 0
// does not count.
bool Draws(const Entity& e) {
  for (auto& c : e.components())
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->enabled() && !g->isDestroyed() && g->drawColor().a > 0)
      return true;
  return false;
}
// What the part draws, in canvas units; false when it draws nothing.
bool DrawnBounds(const Entity& part, LocalRect& out) {
  bool any = false;
  std::vector<const Entity*> stack{&part};
  while (!stack.empty()) {
    const Entity* e = stack.back();
    stack.pop_back();
    // Leaving here also skips everything below, since children are pushed only further down.
    if (!e->activeSelf()) continue;
    if (Draws(*e)) {
      const LocalRect b = ElementBounds(*e);
      // The first rect found overwrites out and later ones widen it, so the caller need not
      // initialise it. When nothing draws, out is left untouched.
      out = any ? LocalRect{{std::min(out.min.x, b.min.x), std::min(out.min.y, b.min.y)},
                            {std::max(out.max.x, b.max.x), std::max(out.max.y, b.max.y)}}
                : b;
      any = true;
    }
    for (const Entity* c : e->children())
      if (!HasCanvas(*c)) stack.push_back(c);
  }
  return any;
}
}  // namespace

void SeeThrough::advance(float udt) {
  // The parts as they stand, keeping each one's alpha.
  std::vector<Part> parts;
  for (Entity* c : entity().children()) {
    if (!c->activeSelf() || HasCanvas(*c)) continue;
    // Parts are matched by entity, so reordering the children keeps their alphas. A new child
    // starts at 1, as does one that was inactive during an earlier advance, because it was dropped
    // from the list then.
    auto it = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.entity.get() == c; });
    parts.push_back(it != parts_.end() ? *it : Part{EntityRef(c)});
  }
  std::vector<Vec2> at;
  // An entity carrying two of the tags is listed twice, which is harmless because the test below
  // stops at the first hit.
  for (const std::string& tag : tags)
    for (const Entity* e : world().findAllWithTag(tag)) at.push_back(WorldToCanvas(e->position()));
  const float step = fadeTime > 0 ? udt / fadeTime : 1.f;
  for (Part& p : parts) {
    LocalRect b;
    p.under = false;
    // With no tagged entity around, the walk through the part is skipped and the part heads back
    // to 1.
    if (!at.empty() && DrawnBounds(*p.entity.get(), b))
      for (Vec2 q : at)
        if (q.x >= b.min.x - margin && q.x <= b.max.x + margin && q.y >= b.min.y - margin && q.y <= b.max.y + margin) {
          p.under = true;
          break;
        }
    const float target = p.under ? alpha : 1.f;
    const float k = (1 - alpha) * step;  // the whole way from 1 to alpha takes fadeTime
    // The min and max stop the step at the target. With alpha 0.3, fadeTime 0.15 and a frame of
    // 0.03 s, k is 0.14: the part goes from 1 to 0.86 and reaches 0.3 on the fifth frame.
    p.alpha = p.alpha < target ? std::min(target, p.alpha + k) : std::max(target, p.alpha - k);
    // A step of 1 - alpha can fall short if alpha was changed since the last frame, so an instant
    // fade sets the target outright.
    if (fadeTime <= 0) p.alpha = target;
  }
  parts_ = std::move(parts);
}

// Children left out of the list, such as inactive ones or canvases, also read 1.
float SeeThrough::partAlpha(const Entity& part) const {
  for (const Part& p : parts_)
    if (p.entity.get() == &part) return p.alpha;
  return 1;
}

bool SeeThrough::under(const Entity& part) const {
  for (const Part& p : parts_)
    if (p.entity.get() == &part) return p.under;
  return false;
}

void SeeThrough::dumpState(StateWriter& out) const {
  // The parts something stands beneath now, by name.
  std::string names;
  for (const Part& p : parts_)
    if (p.under && p.entity) names += (names.empty() ? "" : " ") + p.entity.get()->name();
  out.field("under", names);
}

}  // namespace nh
