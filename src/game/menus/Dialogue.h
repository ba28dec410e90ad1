#pragma once
#include "engine/core/world.h"

namespace nh::game {

// What the menus' dialogues share. A dialogue's buttons fade together with their
// labels, and answer only while the dialogue is shown: opened in full and faded in.
// Closed or closing, nothing of it answers; the screen beneath waits until it is gone.
namespace dialogue {

// How long the buttons and the question take to fade in or out (unscaled seconds).
inline constexpr float kFadeIn = 0.25f;
inline constexpr float kFadeOut = 0.3f;

// Cross-fades the alpha of every text and image at and below the entity, on unscaled time.
void Fade(const EntityRef& r, float alpha, float seconds);
// The entity's own graphic is drawn at full strength at the end of this frame (its
// fade in, if one runs, ends in this frame's fade phase).
bool FadedIn(const EntityRef& r);
// Sets the button's interactable flag; nothing without one.
void SetAnswering(const EntityRef& r, bool on);
// Steps the panel's vertical scale towards open (at least `open`) or closed (0), by
// `step` a frame. Returns the scale reached.
float StepScale(const EntityRef& panel, bool opening, float open, float step);

}  // namespace dialogue
}  // namespace nh::game
