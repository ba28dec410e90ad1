/*
 * Instantiates the shipped combat templates from the game's assets and checks what code elsewhere
 * depends on. A table gives each template's tag, layer and the behaviours that must start on or
 * off, and one parameterized test walks it. The remaining tests put templates in a running
 * CombatRig, with a ship to shoot at, to see that guns, wreck and boss pattern work once
 * everything is combined. Changing a template's tag, layer or switches therefore means changing
 * its row here as well.
 */
#include <string>
#include <vector>

#include "engine/render/renderers.h"
#include "game/common.h"
#include "game/enemies/BossMove.h"
#include "game/enemies/DamageHandler2.h"
#include "game/enemies/EnemyShooting.h"
#include "game/enemies/combat_rig.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// The shipped combat templates: what other behaviours rely on by tag, layer and switch.
struct TemplateCase {
  const char* path;
  const char* tag;
  int layer;
  std::vector<const char*> on;   // behaviours present and switched on
  std::vector<const char*> off;  // present and switched off
};

class CombatTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(CombatTemplates, CarryWhatTheirUsersExpect) {
  const TemplateCase& c = GetParam();
  CombatRig r;
  // No step is run after this, so the switches are read as the template sets them, before
  // ObjectDisabler or MoveBackStop can change any.
  Entity* e = r.w.instantiate(TemplateRef{c.path}, {30, 30, 0}, 0, r.canvas);
  const auto errors = r.w.takeErrors();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  EXPECT_EQ(e->tag(), c.tag);
  EXPECT_EQ(e->layer(), c.layer);
  for (const char* b : c.on) {
    Component* comp = FindBehaviour(e, b);
    // A missing behaviour ends this case at once, since the next line would otherwise read through
    // null.
    ASSERT_NE(comp, nullptr) << b;
    EXPECT_TRUE(comp->enabled()) << b;
  }
  for (const char* b : c.off) {
    Component* comp = FindBehaviour(e, b);
    ASSERT_NE(comp, nullptr) << b;
    EXPECT_FALSE(comp->enabled()) << b;
  }
}

// Shots and weapons of the player share layer 11, enemy bullets use 13, and the boss sits on 13
// too, unlike the other enemies on 12. The off lists name movers that something else has to
// release, such as BossMove, which waits for the boss to arrive.
const TemplateCase kShipped[] = {
    TemplateCase{"shots/player_shot", "PlayerShot", 11, {"MoveForward", "BullDamageHandler", "SelfDestruct2"}, {}},
    TemplateCase{"shots/shurli_shot", "PlayerShot", 11, {"BullDamageHandler"}, {}},
    TemplateCase{"shots/canon_shot", "PlayerShot", 11, {"BullDamageHandler"}, {}},
    TemplateCase{"shots/enemy_bullet", "EnemyBull", 13, {"MoveBack", "SelfDestruct", "AnimDestroy"}, {}},
    TemplateCase{"shots/enemy_bullet_aimed", "EnemyBull", 13, {"topMoveForward", "AnimDestroy"}, {}},
    TemplateCase{"weapons/laser_bomb", "Laser", 11, {"LaserBomb"}, {"MoveForward"}},
    TemplateCase{"weapons/line_bomb", "LineBomb", 11, {"LineBombScript"}, {}},
    TemplateCase{"weapons/bomb", "Bomb", 11, {"BullDamageHandler"}, {}},
    TemplateCase{"weapons/homing_missile", "Missile", 11, {"MoveForward", "BullDamageHandler", "HomingMissile"}, {}},
    TemplateCase{"weapons/canon_up", "Canon", 0, {"CanonShoot"}, {"MoveUp"}},
    TemplateCase{"weapons/canon_down", "Canon1", 0, {"CanonShoot"}, {"MoveDown"}},
    TemplateCase{"effects/spark", "Effect", 0, {"AnimDestroy"}, {}},
    TemplateCase{"effects/explosion", "Effect", 0, {"AnimDestroy"}, {}},
    TemplateCase{"effects/boss_explosion", "Effect", 0, {"AnimDestroy"}, {}},
    TemplateCase{"enemies/dart", "Enemy", 12, {"DamageHandler", "MoveBack", "ObjectDisabler"}, {}},
    TemplateCase{"enemies/bobber", "Enemy", 12, {"DamageHandler", "UpDown", "ObjectDisabler"}, {}},
    TemplateCase{"enemies/diver", "Enemy", 12, {"DamageHandler", "MoveDown", "ObjectDisabler"}, {}},
    TemplateCase{"enemies/turret", "Enemy", 12, {"DamageHandler", "ObjectDisabler"}, {}},
    TemplateCase{"enemies/tank", "Enemy", 12, {"DamageHandler2", "ObjectDisabler"}, {}},
    TemplateCase{"enemies/rock", "Obstacle", 12, {"NODAMAGE", "ObjectDisabler"}, {}},
    TemplateCase{"enemies/debris", "Obstacle", 15, {"Colliderr3", "ObjectDisabler"}, {}},
    TemplateCase{"enemies/boss", "Enemy", 13, {"DamageHandler", "MoveBackStop", "UpDown"}, {"BossMove"}}};

INSTANTIATE_TEST_SUITE_P(
    Shipped, CombatTemplates, ::testing::ValuesIn(kShipped),
    [](const auto& i) {
      // Test names may hold only letters, digits and underscores, so the slash in a template path
      // has to be replaced.
      std::string n = i.param.path;
      for (char& ch : n)
        if (ch == '/') ch = '_';
      return n;
    });

TEST(CombatTemplates, EveryGunFiresOntoTheEnemyBulletLayer) {
  CombatRig r;
  r.ship({0, 0, 0});
  for (const char* path : {"enemies/bobber", "enemies/diver", "enemies/turret", "enemies/tank", "enemies/boss"}) {
    Entity* e = r.w.instantiate(TemplateRef{path}, {2, 0, 0}, 0, r.canvas);
    ASSERT_NE(e, nullptr) << path << r.errors();
  }
  // A single frame, so each gun counted has fired its first shot and none has had time for a
  // second.
  r.step(1);
  auto bullets = r.w.findAllWithTag("EnemyBull");
  EXPECT_EQ(bullets.size(), 6u) << "every gun in range fired once (the boss's lower gun starts half a delay late)";
  for (Entity* b : bullets) EXPECT_EQ(b->layer(), 13) << b->name();
}

TEST(CombatTemplates, ABrokenTankFallsSilent) {
  CombatRig r;
  r.ship({-3, 0, 0});
  Entity* tank = r.w.instantiate(TemplateRef{"enemies/tank"}, {2, 0, 0}, 0, r.canvas);
  ASSERT_NE(tank, nullptr) << r.errors();
  r.step();  // awake at once: local x 20 is inside
  ASSERT_EQ(r.count("EnemyBull"), 1u);
  auto* dh = tank->get<DamageHandler2>();
  dh->health = 0;
  r.step();
  EXPECT_TRUE(tank->findInSubtree("Wreck")->activeSelf());
  // Counted after the frame that broke the tank, so a last shot fired in that frame would show up
  // as a second bullet.
  const size_t fired = r.count("EnemyBull");
  r.step(60 * 5);
  // Five seconds let the one early bullet leave the stage; any bullet still present would have
  // been fired by the wreck.
  EXPECT_EQ(r.count("EnemyBull"), 0u) << "earlier bullets gone, none new";
  EXPECT_EQ(fired, 1u);
  // An exact value, so it also proves that the points are given once and not again on each frame
  // the wreck remains.
  EXPECT_EQ(Variables::Score, 300);
}

TEST(CombatTemplates, BossArrivesAndStartsItsPattern) {
  CombatRig r;
  r.movePoint({0, 0, 0});
  r.ship({-6, 0, 0});
  Entity* boss = r.w.instantiate(TemplateRef{"enemies/boss"}, {12, 0, 0}, 0, r.canvas);
  ASSERT_NE(boss, nullptr) << r.errors();
  auto* bm = boss->get<BossMove>();
  // From x 12 to about 5.5 takes some 3.3 s, so four seconds leave a small margin for the arrival.
  r.step(60 * 4);
  ASSERT_TRUE(bm->enabled()) << "within reach after about 3.3 s";
  EXPECT_NEAR(bm->initialposx, 5.5f, 0.2f);
  EntityRef alive = boss;
  // The pattern starts at about 3.3 s and its first charge 12 s later, at about 15.3 s. Running to
  // 18 s therefore takes in most of a charge towards the left edge.
  r.step(60 * 14);
  EXPECT_TRUE(alive) << "a charge never removes the boss";
}

}  // namespace
}  // namespace nh::game
