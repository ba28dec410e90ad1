// The window's own input source ahead of the menu's demo, as the windowed front end
// chains them: a key, a click or a touch at the window ends the demo; the mouse passing
// over or the window losing focus does not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "pilot/attract_mode.h"
#include "platform/sdl/sdl_input.h"
#include "window_input_cases.h"
#include "session/session.h"

namespace nh {
namespace {

TEST(AttractModeInAWindow, AKeyAClickOrATouchAtTheWindowEndsTheDemo) {
  for (const WindowInputCase& c : WindowInputCases()) {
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
    EXPECT_EQ(attract.showing(), !c.players);
    EXPECT_EQ(s.world().sceneName(), c.players ? "Main" : "Stage1");
    // Over before the session ends: the stage's world holds the demo's settings copy.
    window.handle(KeyDownEvent(SDLK_SPACE));
    s.runFrame(0.02f);
    s.runFrame(0.02f);
    EXPECT_FALSE(attract.showing());
  }
}

}  // namespace
}  // namespace nh
