/*
 * Helpers the menus call each frame or on a press to fade, scale and arm a dialogue; they hold no
 * state of their own.
 */
#include "game/menus/Dialogue.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "game/ui/screen_ui.h"

namespace nh::game::dialogue {

namespace {
void FadeBelow(Entity& e, float alpha, float seconds) {
  for (auto& c : e.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get())) g->crossFadeAlpha(alpha, seconds, true);
  for (Entity* child : e.children()) FadeBelow(*child, alpha, seconds);
}
}  // namespace

void Fade(const EntityRef& r, float alpha, float seconds) {
  if (Entity* e = r.get()) FadeBelow(*e, alpha, seconds);
}

bool FadedIn(const EntityRef& r) {
  const Graphic* g = r.get<Graphic>();
  // A fade target below 1 means the graphic is hidden or on its way out, so it doesn't count even
  // while still visible.
  if (!g || g->fadeTarget().a < 1) return false;
  const World& w = g->entity().world();
  return g->fadeEndsThisFrame(w.deltaTime(), w.unscaledDeltaTime());
}

void SetAnswering(const EntityRef& r, bool on) { SetInteractable(r, on); }

float StepScale(const EntityRef& panel, bool opening, float open, float step) {
  Entity* e = panel.get();
  // A missing panel reports the scale it was heading for, so a caller waiting on the result isn't
  // held up.
  if (!e) return opening ? open : 0;
  Vec3 s = e->localScale();
  // Opening isn't clamped: with open 0.6 and step 0.06, a scale of 0.58 ends at 0.64.
  if (opening && s.y < open) s.y += step;
  // It stops at 0: a panel turned inside out would draw again.
  if (!opening && s.y > 0) s.y = std::max(0.f, s.y - step);
  e->setLocalScale(s);
  return s.y;
}

}  // namespace nh::game::dialogue
