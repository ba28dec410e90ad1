// The window's own input source ahead of the pilot, as the windowed front end chains
// them: what the player does at the window takes the game back from the pilot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "pilot/autopilot.h"
#include "platform/sdl/sdl_input.h"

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

TEST(PilotInAWindow, AKeyAClickOrATouchAtTheWindowHandsTheGameBack) {
  struct Case {
    const char* what;
    std::function<void(SdlInput&)> act;
    bool handsOver;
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
    World w;
    w.setScreenSize(1280, 720);
    Entity* ship = w.create("PlayerShip");
    ship->setTag("Player");
    ship->setPosition({-2, 3, 0});  // away from where it would fly: the stick stays pushed
    ship->add<Collider>()->trigger = true;
    SdlInput window;
    window.setWindow(1280, 720);
    Autopilot pilot(w, *PilotLevel("skilled"), 1);
    pilot.setHandOverOnInput(true);
    std::vector<InputEvent> pilotsLast;
    int pilotEventsAfter = 0;
    for (int frame = 1; frame <= 90; ++frame) {
      if (frame == 40) c.act(window);
      InputRecord r;
      window.fill(frame, r);
      const size_t theirs = r.events.size();
      pilot.fill(frame, r);
      if (frame == 40) pilotsLast.assign(r.events.begin() + long(theirs), r.events.end());
      if (frame > 40) pilotEventsAfter += int(r.events.size() - theirs);
    }
    EXPECT_EQ(pilot.flying(), !c.handsOver);
    if (!c.handsOver) continue;
    EXPECT_EQ(pilotEventsAfter, 0) << "the pilot still plays";
    bool fireUp = false, stickRest = false;
    for (const InputEvent& e : pilotsLast) {
      fireUp |= e.kind == InputEvent::Kind::KeyUp && e.name == "Z";
      stickRest |= e.kind == InputEvent::Kind::Axes && e.at == Vec2{};
    }
    EXPECT_TRUE(fireUp && stickRest) << "the pilot's fire and stick stay held for the player";
  }
}

}  // namespace
}  // namespace nh
