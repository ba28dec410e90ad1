/*
 * Lets keys and a gamepad work the buttons below this entity. Each frame drops a focus that can no
 * longer be used, handles the keys that went down, then fits the ring to the focused button.
 * Direction keys go through a move step that either picks a starting button or searches for the
 * best neighbour.
 */
#include "game/menus/MenuFocus.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"

namespace nh::game {

NH_BEHAVIOUR(MenuFocus);

void MenuFocus::describe(Describe<MenuFocus>& d) {
  d.field("Ring", &MenuFocus::Ring).field("Prefer", &MenuFocus::Prefer).field("First", &MenuFocus::First).field("RoundRing", &MenuFocus::RoundRing)
      .field("WideRing", &MenuFocus::WideRing).field("focused", &MenuFocus::focused);
}

namespace {
void Usable(Entity& e, std::vector<Button*>& out) {
  // An inactive entity rules out its whole subtree. Parents come before children, so the list is
  // in hierarchy order and its front is the last-resort starting button.
  if (!e.activeInHierarchy()) return;
  if (auto* b = e.get<Button>(); b && ButtonUsable(*b)) out.push_back(b);
  for (Entity* c : e.children()) Usable(*c, out);
}
}  // namespace

void MenuFocus::move(Vec2 dir) {
  std::vector<Button*> all;
  Usable(entity(), all);
  if (all.empty()) return;
  Button* now = focused.get();
  // Without a usable focus, a key press just places one and goes no further: the first usable
  // entry of Prefer, else First, else the first button found.
  if (!now || !ButtonUsable(*now)) {
    auto usable = [](const EntityRef& r) {
      Button* b = r.get<Button>();
      return b && ButtonUsable(*b) ? b : nullptr;
    };
    Button* start = nullptr;
    for (const EntityRef& r : Prefer)
      if ((start = usable(r))) break;
    if (!start) start = usable(First);
    focused = start ? start : all.front();
    return;
  }
  const Vec2 from = ElementCentre(now->entity());
  Button* best = nullptr;
  float bestScore = 0;
  for (Button* b : all) {
    if (b == now) continue;
    const Vec2 d = ElementCentre(b->entity()) - from;
    const float along = d.x * dir.x + d.y * dir.y;
    // Buttons behind or level with the current one are skipped. A zero direction skips them all,
    // so move({0, 0}) can place a missing focus but never shift an existing one.
    if (along <= 0.5f) continue;
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    // The lowest score wins. Moving right, a button 30 ahead scores 30, while one 10 ahead and 15
    // to the side scores 10 + 2 * 15 = 40 and loses.
    const float score = along + 2 * across;  // straight ahead wins over nearer but off to the side
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  if (best) focused = best;
}

void MenuFocus::onUpdate() {
  UiSystem& ui = world().system<UiSystem>();
  InputSystem& input = world().system<InputSystem>();
  // Done before the keys are read, so a confirm key picks a new starting button instead of
  // clicking one that has become unusable.
  if (Button* f = focused.get(); f && !ButtonUsable(*f)) focused = nullptr;
  for (const std::string& k : input.keysWentDown()) {
    if (k == "Up" || k == "PadUp") move({0, 1});
    else if (k == "Down" || k == "PadDown") move({0, -1});
    else if (k == "Left" || k == "PadLeft") move({-1, 0});
    else if (k == "Right" || k == "PadRight") move({1, 0});
    else if (k == "Return" || k == "PadA") {
      if (Button* f = focused.get()) ui.clickButton(*f);
      else move({0, 0});
    } else if (k == "PadB") {
      input.pressBack();  // read as the back key on the next frame
    }
  }
  placeRing();
}

void MenuFocus::placeRing() {
  Entity* ring = Ring.get();
  if (!ring) return;
  Button* f = focused.get();
  // The ring shows only while keys were the last input; the focus itself is kept when it is
  // hidden.
  const bool show = f && ButtonUsable(*f) && world().system<InputSystem>().lastInput() == InputSystem::LastInput::Keys;
  ring->setActive(show);
  if (!show) return;
  const LocalRect b = ElementBounds(f->entity());
  const float side = std::max(b.max.x - b.min.x, b.max.y - b.min.y);
  // Sides less than 0.5 apart count as round. A 40 by 12 button gets a wide ring of 43 by 15, a 20
  // by 20 one a round ring of 23 by 23.
  const bool round = std::abs((b.max.x - b.min.x) - (b.max.y - b.min.y)) < 0.5f;
  if (auto* img = ring->get<Image>(); img && !(round ? RoundRing : WideRing).empty()) img->sprite = round ? RoundRing : WideRing;
  ring->rect().size = round ? Vec2{side + 3, side + 3} : Vec2{b.max.x - b.min.x + 3, b.max.y - b.min.y + 3};
  // The ring's parent is the screen canvas, centred on the view like canvas points.
  ring->setAnchoredPosition(b.centre());
}

void MenuFocus::onDisable() {
  // Forgetting the focus makes the next use begin again from the preferred buttons. The ring is
  // hidden here because placeRing runs only from the frame step.
  focused = nullptr;
  if (Entity* ring = Ring.get()) ring->setActive(false);
}

}  // namespace nh::game
