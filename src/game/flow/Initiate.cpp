#include "game/flow/Initiate.h"

#include "engine/core/world.h"
#include "game/flow/Fader.h"

namespace nh::game {

void Initiate::Fade(World& w, const std::string& scene, Color col, float damp) {
  // A scene that could not load stays unloadable: callers asking every frame would
  // otherwise cover the screen for good.
  if (w.sceneLoadFailed(scene)) return;
  Entity* e = w.create("Fader");
  Fader* f = e->add<Fader>();  // enabled on attach: subscribed from here on
  f->fadeScene = scene;
  f->fadeDamp = damp;
  f->fadeColor = col;
  f->start = true;
}

void Initiate::FadeInstead(World& w, const std::string& scene, Color col, float damp) {
  if (w.sceneLoadFailed(scene)) return;
  // Younger fades (callers that ask every frame) reach full cover after these do.
  for (Fader* f : w.findAllOfType<Fader>())
    if (f->start && !f->isFadeIn) f->fadeScene = scene;
  Fade(w, scene, col, damp);
}

}  // namespace nh::game
