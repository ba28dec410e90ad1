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
#include "window_input_cases.h"

namespace nh {
namespace {

TEST(PilotInAWindow, AKeyAClickOrATouchAtTheWindowHandsTheGameBack) {
  for (const WindowInputCase& c : WindowInputCases()) {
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
    EXPECT_EQ(pilot.flying(), !c.players);
    if (!c.players) continue;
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
