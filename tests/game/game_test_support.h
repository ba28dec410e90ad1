#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/physics/collider.h"

namespace nh::game::testing {

// A world on the fixed step with the game fixtures and the game's own assets,
// and every static back at its process-start value.
struct GameWorld {
  Assets assets;
  World w;
  GameWorld() : GameWorld({NH_GAME_FIXTURES, NH_DEFAULT_ASSETS}) {}
  // Only these folders: {NH_DEFAULT_ASSETS} is the shipped game as it stands.
  explicit GameWorld(std::vector<std::filesystem::path> roots) : assets(std::move(roots)) {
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
