/*
 * Gives screens one-line changes to UI elements. Handles are resolved on each call and nothing is
 * kept, so an element that has gone is simply skipped.
 */
#include "game/ui/screen_ui.h"

#include "engine/ui/ui.h"

namespace nh::game {

void FadeAlpha(const EntityRef& element, float to, float seconds, FadeClock clock) {
  FadeAlpha(element.get<Graphic>(), to, seconds, clock);
}

void FadeAlpha(Graphic* graphic, float to, float seconds, FadeClock clock) {
  if (graphic) graphic->crossFadeAlpha(to, seconds, clock == FadeClock::Unscaled);
}

void SetActive(const EntityRef& element, bool on) {
  if (Entity* e = element.get()) e->setActive(on);
}

void SetInteractable(const EntityRef& button, bool on) {
  if (auto* b = button.get<Button>()) b->interactable = on;
}

void SetPicture(const EntityRef& image, const SpriteRef& sprite) {
  if (auto* i = image.get<Image>()) i->sprite = sprite;
}

// Unlike the setters, this hands back a pointer that may be null, so the caller must test it.
Text* Label(const EntityRef& element) { return element.get<Text>(); }

}  // namespace nh::game
