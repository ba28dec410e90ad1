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

}  // namespace nh::game
