#pragma once
#include "engine/core/entity.h"
#include "engine/core/assets.h"

namespace nh {
class Graphic;
class Text;
}

namespace nh::game {

// The few things every screen does to its UI elements, each written once. Every one is
// a no-op on an empty handle or an element without the part it touches.

// Which clock a cross-fade runs on: game time (stops with the time scale, as the
// results and the continue screen do) or unscaled time (the menus, which run paused).
enum class FadeClock { Game, Unscaled };

// Cross-fades the alpha of the element's graphic (its text or image).
void FadeAlpha(const EntityRef& element, float to, float seconds, FadeClock clock);
void FadeAlpha(Graphic* graphic, float to, float seconds, FadeClock clock);
void SetActive(const EntityRef& element, bool on);
void SetInteractable(const EntityRef& button, bool on);
void SetPicture(const EntityRef& image, const SpriteRef& sprite);
// The element's own text label.
Text* Label(const EntityRef& element);

}  // namespace nh::game
