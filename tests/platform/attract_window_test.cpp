// The window's own input source ahead of the menu's demo, as the windowed front end
// chains them: a key, a click or a touch at the window ends the demo; the mouse passing
// over or the window losing focus does not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "pilot/attract_mode.h"
#include "platform/sdl/sdl_input.h"
#include "session/session.h"

namespace nh {
namespace {

SDL_Event Key(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}
SDL_Event Mouse(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = e.motion.x = 300;
  e.button.y = e.motion.y = 200;
  return e;
}
SDL_Event Touch() {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 3;
  e.tfinger.x = e.tfinger.y = 0.5f;
  return e;
}

TEST(AttractModeInAWindow, AKeyAClickOrATouchAtTheWindowEndsTheDemo) {
  struct Case {
    const char* what;
    std::function<void(SdlInput&)> act;
    bool ends;
  };
  const Case cases[] = {
      {"a key", [](SdlInput& in) { in.handle(Key(SDLK_LEFT)); }, true},
      {"a click", [](SdlInput& in) { in.handle(Mouse(SDL_MOUSEBUTTONDOWN)); }, true},
      {"a touch", [](SdlInput& in) { in.handle(Touch()); }, true},
      {"the mouse passing over", [](SdlInput& in) { in.handle(Mouse(SDL_MOUSEMOTION)); }, false},
      {"the window losing focus", [](SdlInput& in) { in.setFocusLost(true); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppOptions o;
    o.assetDir = NH_DEFAULT_ASSETS;
    GameSession s(o);
    SdlInput window;
    window.setWindow(1280, 720);
    AttractMode attract(s.world(), 1);
    s.addSource(window);
    s.addSource(attract);
    s.setVariableStep();
    ASSERT_TRUE(s.start());
    // The window measures its frames: 20 s of them at 50 a second.
    while (!attract.showing() && s.frame() < 1100) s.runFrame(0.02f);
    ASSERT_TRUE(attract.showing());
    EXPECT_EQ(s.frame(), 1000);
    for (int f = 0; f < 60; ++f) s.runFrame(0.02f);
    c.act(window);
    s.runFrame(0.02f);
    s.runFrame(0.02f);
    EXPECT_EQ(attract.showing(), !c.ends);
    EXPECT_EQ(s.world().sceneName(), c.ends ? "Main" : "Stage1");
    // Over before the session ends: the stage's world holds the demo's settings copy.
    window.handle(Key(SDLK_SPACE));
    s.runFrame(0.02f);
    s.runFrame(0.02f);
    EXPECT_FALSE(attract.showing());
  }
}

}  // namespace
}  // namespace nh
