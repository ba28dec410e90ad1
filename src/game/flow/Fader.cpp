#include "game/flow/Fader.h"

#include <algorithm>

namespace nh::game {

NH_BEHAVIOUR(Fader);

void Fader::describe(Describe<Fader>& d) {
  d.field("start", &Fader::start).field("fadeDamp", &Fader::fadeDamp).field("fadeScene", &Fader::fadeScene)
      .field("alpha", &Fader::alpha).field("fadeColor", &Fader::fadeColor).field("isFadeIn", &Fader::isFadeIn);
}

void Fader::onEnable() {
  // Whatever was loaded, and however: any finished load turns this fade round.
  sceneLoaded_ = world().subscribeSceneLoaded(*this, [this](const std::string&, World::LoadMode) { isFadeIn = true; });
}

void Fader::onDisable() { world().unsubscribeSceneLoaded(sceneLoaded_); }

void Fader::onGui(Gui& gui) {
  if (!start) return;
  World& w = world();
  gui.color = {gui.color.r, gui.color.g, gui.color.b, alpha};
  // The cover is drawn with the alpha from before this pass's step.
  gui.drawTexture({0, 0, w.screenWidth(), w.screenHeight()}, fadeColor);

  const float target = isFadeIn ? -0.1f : 1.1f;
  const float t = std::clamp(fadeDamp * w.deltaTime(), 0.0f, 1.0f);
  alpha = alpha + (target - alpha) * t;

  if (alpha >= 1 && !isFadeIn) {
    if (w.sceneLoadFailed(fadeScene)) {
      isFadeIn = true;  // nothing to uncover into: lift the cover off the scene that stays
    } else {
      w.loadScene(fadeScene);  // repeated every pass until the load; the engine merges them
      entity().markPersistent();
    }
  } else if (alpha <= 0 && isFadeIn) {
    w.destroy(&entity());
  }
}

}  // namespace nh::game
