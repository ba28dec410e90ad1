#pragma once
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/physics/collider.h"

namespace nh::game::testing {

// A world on the fixed step with the game fixtures and the game's own assets,
// and every static back at its process-start value.
struct GameWorld {
  Assets assets{{NH_GAME_FIXTURES, NH_DEFAULT_ASSETS}};
  World w;
  GameWorld() {
    Registry::instance().restoreStatics();
    assets.attach(w);
    w.setFixedStep(true);
  }
  ~GameWorld() { Registry::instance().restoreStatics(); }
  void step(int n = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) w.step(dt);
  }
  Entity* canvas() {
    if (Entity* c = w.findWithTag("Canvas")) return c;
    Entity* c = w.create("Canvas");
    c->setTag("Canvas");
    c->setLocalScale({0.1f, 0.1f, 1});
    return c;
  }
  std::vector<std::string> errors() { return w.takeErrors(); }
};

}  // namespace nh::game::testing
