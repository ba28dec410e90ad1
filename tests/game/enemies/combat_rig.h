#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/physics/collider.h"
#include "game/state/SFX.h"

namespace nh::game::testing {

// A stage-like world for the combat behaviours: fixed step, the combat fixtures
// (templates/combat/...) before the game's own assets, statics at process start,
// a stage canvas with its rect, and the shared sounds as countable sources.
// The fixtures' layer matrix keeps layers 0..15 apart: contacts come only from the
// tests themselves, which call the hooks.
struct CombatRig {
  static constexpr float kDt = 1.0f / 60.0f;
  Assets assets{{NH_GAME_FIXTURES "/../enemies/fixtures", NH_GAME_FIXTURES, NH_DEFAULT_ASSETS}};
  World w;
  Entity* canvas = nullptr;

  CombatRig() {
    Registry::instance().restoreStatics();
    assets.attach(w);
    w.setFixedStep(true);
    canvas = w.create("Canvas");
    canvas->setTag("Canvas");
    canvas->setLocalScale({0.1f, 0.1f, 1});
    canvas->rect().size = {177.78f, 100};
    SFX::bang = sound("Bang");
    SFX::shot = sound("Shot");
    SFX::pickup = sound("Pickup");
    SFX::bossbang = sound("BossBang");
    SFX::enemyfireR = sound("EnemyFireR");
    SFX::enemyfireS = sound("EnemyFireS");
  }
  ~CombatRig() { Registry::instance().restoreStatics(); }

  void step(int n = 1, float dt = kDt) {
    for (int i = 0; i < n; ++i) w.step(dt);
  }
  Entity* sound(const std::string& name) {
    Entity* e = w.create("Sound" + name);
    e->add<AudioSource>();
    return e;
  }
  static int plays(const EntityRef& soundEntity) {
    Entity* e = soundEntity.get();
    return e ? e->get<AudioSource>()->timesStarted() : -1;
  }
  // An entity under the stage canvas at a world position.
  Entity* make(const std::string& name, Vec3 worldPos = {}, const std::string& tag = {}) {
    Entity* e = w.create(name, canvas);
    if (!tag.empty()) e->setTag(tag);
    e->setPosition(worldPos);
    return e;
  }
  // A root entity: its world position is its own, exactly, for tests at a boundary.
  Entity* root(const std::string& name, Vec3 worldPos = {}, const std::string& tag = {}) {
    Entity* e = w.create(name);
    if (!tag.empty()) e->setTag(tag);
    e->setPosition(worldPos);
    return e;
  }
  Entity* ship(Vec3 at = {}, int layer = 8) {
    Entity* s = root("Ship", at, "Player");
    s->setLayer(layer);
    return s;
  }
  Entity* movePoint(Vec3 at = {}) { return root("MovePoint", at, "MovePoint"); }
  static Collider* polygon(Entity* e, bool trigger = true) {
    auto* c = e->add<Collider>();
    c->shape = "polygon";
    c->points = {{0.5f, 0, 0}, {-0.5f, 0.4f, 0}, {-0.5f, -0.4f, 0}};
    c->trigger = trigger;
    return c;
  }
  size_t count(const std::string& tag) const { return w.findAllWithTag(tag).size(); }
  Entity* first(const std::string& tag) const { return w.findWithTag(tag); }
  // A trigger collider on its own entity, to hand to contact hooks.
  // Placed far from everything by default, so no real overlap adds contacts of its own.
  Collider& striker(const std::string& tag = "Shot", Vec3 at = {40, 40, 0}, float rotation = 0) {
    Entity* e = make("Striker" + tag, at, tag);
    e->setRotation(rotation);
    auto* c = e->add<Collider>();
    c->trigger = true;
    return *c;
  }
  std::string errors() { return ::testing::PrintToString(w.takeErrors()); }
};

}  // namespace nh::game::testing
