// The shipped effects: explosions sized by what died, shakes only where a ship or
// the boss goes, the star shot's burst no enemy's death, and every effect gone by
// itself with nothing left running.
#include <algorithm>
#include <map>

#include "engine/render/effects.h"
#include "engine/render/renderers.h"
#include "game/enemies/Colliderr2.h"
#include "game/enemies/Colliderr3.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/DamageHandler2.h"
#include "game/enemies/combat_rig.h"
#include "game/player/Colliderr.h"
#include "game/player/PlayerDamageHandler.h"
#include "game/weapons/BullDamageHandler.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// How wide an effect reaches at its largest: the biggest of its sprites at the end
// of its growth, in world units.
float Reach(Entity* e) {
  float r = 0;
  std::vector<Entity*> stack{e};
  while (!stack.empty()) {
    Entity* x = stack.back();
    stack.pop_back();
    if (auto* s = x->get<SpriteRenderer>()) {
      float k = 1;
      if (auto* t = x->get<Tween>()) k = std::max(t->scaleFrom, t->scaleTo);
      r = std::max(r, s->size.x * k * x->lossyScale().x);
    }
    for (Entity* c : x->children()) stack.push_back(c);
  }
  return r;
}

// The death effect of a shipped enemy (or the ship), as its handlers name it.
TemplateRef DeathOf(Entity* e) {
  if (auto* d = e->get<DamageHandler>()) return d->isBOSS ? d->BossBang : d->Bang;
  if (auto* d = e->get<DamageHandler2>()) return d->Bang;
  if (auto* d = e->get<Colliderr3>()) return d->Bang;
  if (auto* d = e->get<PlayerDamageHandler>()) return d->Bang;
  return {};
}

struct Built {
  CombatRig r;
  Entity* at(const std::string& path) {
    Entity* e = r.w.instantiate(TemplateRef{path}, {0, 0, 0}, 0, r.canvas);
    EXPECT_NE(e, nullptr) << path << r.errors();
    return e;
  }
};

TEST(EffectTemplates, ExplosionsAreSizedByWhatDied) {
  Built b;
  // Smallest first; ties allowed where the craft are alike.
  const std::vector<std::string> bySize = {"enemies/dart", "enemies/bobber", "enemies/tank", "enemies/boss"};
  float last = 0;
  for (auto& path : bySize) {
    Entity* enemy = b.at(path);
    TemplateRef bang = DeathOf(enemy);
    ASSERT_FALSE(bang.empty()) << path;
    float reach = Reach(b.at(bang.path));
    EXPECT_GT(reach, last) << path << " goes up bigger than the one before";
    last = reach;
  }
  // Alike craft, alike blasts: a diver like a dart, a turret like a bobber.
  EXPECT_EQ(DeathOf(b.at("enemies/diver")), DeathOf(b.at("enemies/dart")));
  EXPECT_EQ(DeathOf(b.at("enemies/turret")), DeathOf(b.at("enemies/bobber")));
  // Rammed, an enemy goes up as it does when shot down.
  for (const char* path : {"enemies/dart", "enemies/bobber", "enemies/turret", "enemies/diver"}) {
    Entity* enemy = b.at(path);
    auto* ram = enemy->findInSubtree("collision")->get<Colliderr>();
    ASSERT_NE(ram, nullptr) << path;
    EXPECT_EQ(ram->Bang, DeathOf(enemy)) << path;
  }
  EXPECT_EQ(b.at("enemies/tank")->findInSubtree("collision")->get<Colliderr2>()->Bang, DeathOf(b.at("enemies/tank")));
}

TEST(EffectTemplates, OnlyTheShipAndTheBossShakeTheView) {
  Built b;
  std::map<std::string, float> shake;
  for (const char* path : {"effects/explosion_small", "effects/explosion", "effects/explosion_large", "effects/spark",
                           "effects/star_burst", "effects/pickup_flash", "effects/ship_explosion", "effects/boss_explosion"}) {
    Entity* e = b.at(path);
    auto* s = e->getInChildren<CameraShake>();
    shake[path] = s ? s->amplitude : 0;
  }
  EXPECT_EQ(DeathOf(b.at("player/ship")).path, "effects/ship_explosion");
  EXPECT_GT(shake["effects/ship_explosion"], 0);
  EXPECT_GT(shake["effects/boss_explosion"], shake["effects/ship_explosion"]);
  for (auto& [path, a] : shake) {
    if (path != "effects/ship_explosion" && path != "effects/boss_explosion") {
      EXPECT_EQ(a, 0) << path;
    }
  }
}

TEST(EffectTemplates, TheStarShotBurstsSmallInTheShipsColours) {
  Built b;
  Entity* shot = b.at("shots/shurli_shot");
  TemplateRef burst = shot->get<BullDamageHandler>()->Bang;
  for (const char* path : {"enemies/dart", "enemies/bobber", "enemies/tank", "enemies/boss"})
    EXPECT_NE(burst, DeathOf(b.at(path))) << "not an enemy's death explosion";
  Entity* e = b.at(burst.path);
  EXPECT_LT(Reach(e), Reach(b.at(DeathOf(b.at("enemies/dart")).path)));
  // Blue-white, as the ship: more blue than red in what it throws.
  auto* p = e->getInChildren<Particles>();
  ASSERT_NE(p, nullptr);
  EXPECT_GT(p->colorFrom.b, p->colorFrom.r);
  auto* star = shot->get<SpriteRenderer>();
  EXPECT_EQ(star->sprite.name, "shot_shurli");
}

TEST(EffectTemplates, EveryEffectEndsByItselfAndLeavesNothingRunning) {
  for (const char* path : {"effects/explosion_small", "effects/explosion", "effects/explosion_large", "effects/spark",
                           "effects/star_burst", "effects/pickup_flash", "effects/pickup_label", "effects/ship_explosion",
                           "effects/boss_explosion"}) {
    SCOPED_TRACE(path);
    CombatRig r;
    Entity* e = r.w.instantiate(TemplateRef{path}, {0, 0, 0}, 0, r.canvas);
    ASSERT_NE(e, nullptr) << r.errors();
    EntityRef ref = e;
    r.step();
    EXPECT_GT(r.w.system<EffectSystem>().running(), 0u) << "it animates";
    r.step(60 * 2);
    EXPECT_FALSE(ref) << "gone within two seconds";
    EXPECT_EQ(r.w.system<EffectSystem>().running(), 0u);
  }
}

}  // namespace
}  // namespace nh::game
