/*
 * Converts between window pixels and canvas positions, finds which button or pointer target lies
 * under a point, and runs button handlers and fades. inputPhase merges the frame's input events
 * with the scripted actions in queue_; presses from either source go through press, which keeps
 * one hold count per button. A finger going down is routed by candidates, which lists elements in
 * draw order, and topmostAt, which searches that list from its end. fingers_ then remembers the
 * receiver until the lift. fadePhase separately advances the touch controls, the see-through
 * overlays and the running fades.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <tuple>

#include "engine/ui/pointer_target.h"
#include "engine/ui/see_through.h"
#include "engine/ui/touch_controls.h"

namespace nh {

// ---- geometry ----

Vec2 PixelToCanvas(Vec2 px, PixelRect view) {
  // A view without size maps to 0.5, the canvas centre, instead of dividing by zero. Pixel y runs
  // down and canvas y up, hence the flipped subtraction below: in a view 720 high starting at y 0,
  // pixel y 180 gives v = 0.25 and canvas y 25.
  float u = view.w > 0 ? (px.x - view.x) / view.w : 0.5f;
  float v = view.h > 0 ? (px.y - view.y) / view.h : 0.5f;
  return {(u - 0.5f) * Canvas::kWidth, (0.5f - v) * Canvas::kHeight};
}

Vec2 CanvasToPixel(Vec2 c, PixelRect view) {
  return {view.x + (c.x / Canvas::kWidth + 0.5f) * view.w, view.y + (0.5f - c.y / Canvas::kHeight) * view.h};
}

LocalRect ElementRect(const Entity& e) {
  Vec2 size{100, 100}, pivot{0.5f, 0.5f};
  if (const RectTransform* r = e.rectOrNull()) {
    size = e.rectSize();
    pivot = r->pivot;
  }
  // Local coordinates have the pivot at 0, so a 200 x 50 element with pivot (0, 0.5) runs from (0,
  // -25) to (200, 25).
  Vec2 min{-pivot.x * size.x, -pivot.y * size.y};
  return {min, min + size};
}

bool ElementContains(const Entity& e, Vec2 canvas) {
  // The point is taken into the element's own space, where the rectangle is axis-aligned whatever
  // the rotation. Points exactly on an edge count as inside.
  Vec3 local = e.worldMatrix().inverse().apply(CanvasToWorld(canvas));
  LocalRect r = ElementRect(e);
  return local.x >= r.min.x && local.x <= r.max.x && local.y >= r.min.y && local.y <= r.max.y;
}

Vec2 ElementCentre(const Entity& e) { return WorldToCanvas(e.worldMatrix().apply(Vec3(ElementRect(e).centre()))); }

LocalRect ElementBounds(const Entity& e) {
  Affine m = e.worldMatrix();
  LocalRect r = ElementRect(e);
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  // All four corners are needed, since under rotation any of them can be the outermost. An
  // unscaled 100 x 100 element turned 45 degrees gets bounds about 141 wide.
  for (Vec2 c : {r.min, r.max, Vec2{r.min.x, r.max.y}, Vec2{r.max.x, r.min.y}}) {
    Vec2 p = WorldToCanvas(m.apply(Vec3(c)));
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo, hi};
}

bool ButtonUsable(const Button& b) {
  return b.interactable && b.enabled() && !b.isDestroyed() && b.entity().activeInHierarchy();
}

// ---- events ----

void UiSystem::pressButton(Button& b) { queue_.push_back({Kind::Press, &b, w_.system<InputSystem>().queuedCount()}); }
void UiSystem::releaseButton(Button& b) { queue_.push_back({Kind::Release, &b, w_.system<InputSystem>().queuedCount()}); }
void UiSystem::clickButton(Button& b) { queue_.push_back({Kind::Click, &b, w_.system<InputSystem>().queuedCount()}); }

void UiSystem::inputPhase(World&) {
  // Done before the events are applied, so that this frame's hit tests already see the new canvas
  // widths.
  if (w_.windowAspect() != canvasAspect_) {
    canvasAspect_ = w_.windowAspect();
    for (Canvas* c : w_.findAllOfType<Canvas>(true))
      if (c->isScreenCanvas()) c->setWidth(c->screenWidth(canvasAspect_));
  }
  // Handlers may feed further events (a script acting on a press); they wait a frame.
  auto q = std::move(queue_);
  // A moved-from vector has no guaranteed content; clearing it gives the handlers below an empty
  // queue to append to.
  queue_.clear();
  const auto& events = w_.system<InputSystem>().frameEvents();
  size_t next = 0;
  for (const InputSystem::Event& ev : events) {
    // An action queued with before = 2 runs after the event with seq 1 and ahead of the one with
    // seq 2.
    for (; next < q.size() && q[next].before <= ev.seq; ++next) apply(q[next]);
    apply(ev);
  }
  // What remains was queued after the frame's last event, or there were no events.
  for (; next < q.size(); ++next) apply(q[next]);
}

void UiSystem::apply(const InputSystem::Event& ev) {
  using K = InputSystem::Event::Kind;
  switch (ev.kind) {
    case K::PointerDown: down(ev.finger, ev.at); break;
    case K::PointerMove: move(ev.finger, ev.at); break;
    case K::PointerUp: up(ev.finger, ev.at); break;
    case K::KeyDown: {
      auto& list = keyPresses_[ev.key];
      list.clear();
      for (Button* b : w_.findAllOfType<Button>())
        if (ButtonUsable(*b) && std::find(b->keys.begin(), b->keys.end(), ev.key) != b->keys.end()) {
          // The buttons pressed are remembered, so key-up releases exactly these, even if their
          // usability or key bindings have changed since.
          list.emplace_back(b);
          press(*b);
        }
      break;
    }
    case K::KeyUp: {
      auto it = keyPresses_.find(ev.key);
      if (it == keyPresses_.end()) break;
      // The entry leaves the map before the release and click handlers run. Buttons destroyed
      // while the key was down are skipped by the null check.
      auto list = std::move(it->second);
      keyPresses_.erase(it);
      for (auto& r : list)
        if (Button* b = r.get()) release(*b, true);
      break;
    }
  }
  std::erase_if(scriptHeld_, [](const Ref<Button>& r) { return !r; });
}

void UiSystem::apply(const Event& ev) {
  switch (ev.kind) {
    case Kind::Press: {
      Button* b = ev.button.get();
      if (!b || !ButtonUsable(*b)) break;
      // One entry is added per scripted press, so two presses of the same button need two releases
      // before it is let go.
      scriptHeld_.emplace_back(b);
      press(*b);
      break;
    }
    case Kind::Release: {
      Button* b = ev.button.get();
      if (!b) break;
      auto it = std::find_if(scriptHeld_.begin(), scriptHeld_.end(), [&](const Ref<Button>& r) { return r.get() == b; });
      if (it != scriptHeld_.end()) {
        scriptHeld_.erase(it);
        release(*b, true);
      } else if (ButtonUsable(*b)) {
        // With no scripted press to end, the handlers run directly: the hold count stays as it is
        // and no click follows.
        b->fireRelease();
      }
      break;
    }
    case Kind::Click: {
      Button* b = ev.button.get();
      if (!b || !ButtonUsable(*b)) break;
      // This goes through the hold count like any other press. If a finger already holds the
      // button, the count goes 1, 2, 1, so neither press nor release handlers run, only the click.
      press(*b);
      release(*b, true);
      break;
    }
  }
  std::erase_if(scriptHeld_, [](const Ref<Button>& r) { return !r; });
}

void UiSystem::press(Button& b) {
  // Only the step from 0 to 1 fires; further holders just raise the count.
  if (b.pressedBy_++ == 0) b.firePress();
}

void UiSystem::release(Button& b, bool click) {
  // The release handlers run when the last holder lets go, but the click below does not depend on
  // the count: a finger and a key holding the same button can give two clicks and one release.
  if (b.pressedBy_ > 0 && --b.pressedBy_ == 0) b.fireRelease();
  // The release handlers may have switched it off.
  if (click && ButtonUsable(b)) b.fireClick();
}

void UiSystem::down(int finger, Vec2 at) {
  // The earlier hold is ended at its last known position first; overwriting the entry would leave
  // its button's count raised for good.
  if (auto it = fingers_.find(finger); it != fingers_.end()) up(finger, it->second.at);  // a lost lift
  Finger f;
  f.at = at;
  auto all = candidates();
  if (const Candidate* top = topmostAt(all, at)) {
    if (top->target) {
      f.target = top->target;
      // Recorded before the target is called, so the finger is already known while pointerDown
      // runs.
      fingers_[finger] = f;
      dynamic_cast<PointerTarget*>(top->target)->pointerDown(finger, at);
      return;
    }
    f.button = top->button;
    fingers_[finger] = f;
    press(*top->button);
    return;
  }
  // A finger that hit nothing is still recorded, without a receiver. Sliding it onto a button
  // later does not press that button.
  fingers_[finger] = f;
}

void UiSystem::move(int finger, Vec2 at) {
  auto it = fingers_.find(finger);
  if (it == fingers_.end()) return;  // moves without a finger down (a hovering mouse)
  it->second.at = at;
  if (Component* c = it->second.target.get())
    if (auto* t = dynamic_cast<PointerTarget*>(c)) t->pointerMove(finger, at);
}

void UiSystem::up(int finger, Vec2 at) {
  auto it = fingers_.find(finger);
  if (it == fingers_.end()) return;
  // The finger is copied and erased before any callback, so handlers find it already lifted.
  Finger f = it->second;
  fingers_.erase(it);
  if (Component* c = f.target.get())
    if (auto* t = dynamic_cast<PointerTarget*>(c)) t->pointerUp(finger, at);
  // The release happens wherever the finger lifts; the position decides only whether it may click.
  if (Button* b = f.button.get()) release(*b, ElementContains(b->entity(), at));
}

// ---- draw order ----

std::vector<UiSystem::Candidate> UiSystem::candidates() const {
  // The same order the draw list uses: what is not under an overlay canvas first (by
  // the world canvas's sortOrder), then overlay canvases by sortOrder and hierarchy
  // order; within one, hierarchy order.
  struct Ctx {
    bool overlay = false;
    int sortOrder = 0;
    uint32_t group = 0;
  };
  std::vector<Candidate> out;
  uint32_t seq = 0, groups = 0;
  struct Item {
    Entity* e;
    Ctx ctx;
  };
  std::vector<Item> stack;
  // The stack pops from its end, so roots, and children further down, are pushed in reverse to be
  // visited in hierarchy order, each parent before its children.
  for (auto it = w_.roots().rbegin(); it != w_.roots().rend(); ++it) stack.push_back({*it, {}});
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    Entity* e = item.e;
    // Skipping here also leaves out the whole subtree, as its children are never pushed.
    if (!e->activeSelf()) continue;
    Ctx ctx = item.ctx;
    const uint32_t mySeq = seq++;
    // A canvas replaces the inherited context for its own entity and everything below it, so the
    // nearest enabled canvas decides. Groups are numbered in visiting order.
    for (auto& c : e->components())
      if (auto* cv = dynamic_cast<const Canvas*>(c.get()); cv && cv->enabled() && !cv->isDestroyed())
        ctx = {cv->overlay, cv->sortOrder, ++groups};
    for (auto& c : e->components()) {
      if (c->isDestroyed()) continue;
      Candidate cand;
      if (auto* b = dynamic_cast<Button*>(c.get())) cand.button = b;
      else if (dynamic_cast<PointerTarget*>(c.get())) cand.target = c.get();
      else continue;
      cand.entity = e;
      cand.pass = ctx.overlay ? 1 : 0;
      // Elements outside overlay canvases share group 0, so at equal sortOrder they interleave
      // purely by hierarchy order.
      cand.group = ctx.overlay ? ctx.group : 0;
      cand.sortOrder = ctx.sortOrder;
      cand.seq = mySeq;
      out.push_back(cand);
    }
    for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back({*it, ctx});
  }
  // The pass is compared first: an overlay canvas with sortOrder 0 still lies above a world canvas
  // with sortOrder 50. Components on one entity share a seq, and the stable sort keeps them in
  // component order.
  std::stable_sort(out.begin(), out.end(), [](const Candidate& x, const Candidate& y) {
    return std::tie(x.pass, x.sortOrder, x.group, x.seq) < std::tie(y.pass, y.sortOrder, y.group, y.seq);
  });
  return out;
}

const UiSystem::Candidate* UiSystem::topmostAt(const std::vector<Candidate>& all, Vec2 at) const {
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (it->button) {
      // An unusable button does not block the finger; the search goes on to whatever lies beneath
      // it.
      if (ButtonUsable(*it->button) && ElementContains(*it->entity, at)) return &*it;
    } else if (it->target->isActiveAndEnabled() && dynamic_cast<PointerTarget*>(it->target)->takesPointerAt(at)) {
      return &*it;
    }
  }
  return nullptr;
}

Button* UiSystem::buttonAt(Vec2 at) const {
  // The list must stay alive while top is used, because topmostAt returns a pointer into it.
  auto all = candidates();
  const Candidate* top = topmostAt(all, at);
  // A winning pointer target has a null button, so it also yields nullptr.
  return top ? top->button : nullptr;
}

std::vector<UiSystem::ButtonPlace> UiSystem::buttonPlaces() const {
  std::vector<ButtonPlace> out;
  for (const Candidate& c : candidates())
    if (c.button && c.button->enabled()) out.push_back({c.button, ElementBounds(*c.entity), ButtonUsable(*c.button)});
  return out;
}

// ---- fades ----

void UiSystem::trackFade(Graphic& g) {
  // tracked_ mirrors membership in fades_: fadePhase clears it when the finished fade leaves the
  // list.
  g.tracked_ = true;
  fades_.emplace_back(&g);
}

void UiSystem::addControls(TouchControls* c) {
  // Adding twice has no effect; a duplicate would be advanced twice per frame.
  if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) controls_.push_back(c);
}

void UiSystem::removeControls(TouchControls* c) { std::erase(controls_, c); }

void UiSystem::addSeeThrough(SeeThrough* s) {
  if (std::find(seeThrough_.begin(), seeThrough_.end(), s) == seeThrough_.end()) seeThrough_.push_back(s);
}

void UiSystem::removeSeeThrough(SeeThrough* s) { std::erase(seeThrough_, s); }

void UiSystem::fadePhase(World& w) {
  const float dt = w.deltaTime(), udt = w.unscaledDeltaTime();
  const bool keysLast = w.system<InputSystem>().lastInput() == InputSystem::LastInput::Keys;
  // These and the see-through overlays get unscaled time, so they keep moving while the time scale
  // is 0.
  for (TouchControls* c : controls_) c->advance(udt, keysLast);
  for (SeeThrough* s : seeThrough_) s->advance(udt);
  // A fade runs to its end whether or not its entity is active meanwhile.
  std::erase_if(fades_, [&](const Ref<Graphic>& r) {
    Graphic* g = r.get();
    if (!g) return true;
    g->advanceFade(dt, udt);
    if (g->fading()) return false;
    g->tracked_ = false;
    return true;
  });
}

}  // namespace nh
