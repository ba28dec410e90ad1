#include "game/weapons/PickupLabel.h"

#include "engine/render/draw_list.h"
#include "engine/ui/ui.h"
#include "game/enemies/combat_rig.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// The shipped power-ups say what they gave when the ship takes them: a rising label
// with the text and a flash where it was taken, once.
struct LabelCase {
  const char* path;
  const char* text;
};

class PickupLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PickupLabels, SayWhatTheyGaveOnce) {
  const LabelCase& c = GetParam();
  CombatRig r;
  Entity* power = r.w.instantiate(TemplateRef{c.path}, {1, 1, 0}, 0, r.canvas);
  ASSERT_NE(power, nullptr) << r.errors();
  auto* pl = power->get<PickupLabel>();
  ASSERT_NE(pl, nullptr);
  Collider& ship = r.striker("Player", {1, 1, 0});
  pl->onTrigger(ship);
  pl->onTrigger(ship);  // a second contact in the same frame
  ASSERT_EQ(r.w.findAllWithTag("Effect").size(), 2u) << "one label and one flash";
  Entity* label = r.w.find("PickupLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getInChildren<Text>()->text, c.text);
  EXPECT_NEAR(label->position().x, 1, 1e-3f);
  EXPECT_GT(label->position().y, 1) << "a little above where it was taken";
  EXPECT_NE(r.w.find("PickupFlash"), nullptr);
  r.step(80);  // both go by themselves
  EXPECT_EQ(r.w.findAllWithTag("Effect").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, PickupLabels,
                         ::testing::Values(LabelCase{"pickups/bombs", "BOMBS ×3"}, LabelCase{"pickups/laser", "LASER"},
                                           LabelCase{"pickups/life", "+1 SHIP"}, LabelCase{"pickups/canon", "ESCORTS"},
                                           LabelCase{"pickups/linebomb", "LINE BOMBS ×3"},
                                           LabelCase{"pickups/homing", "MISSILES ×3"},
                                           LabelCase{"pickups/shurli", "STAR SHOT"}),
                         [](const auto& i) {
                           std::string n = i.param.path;
                           return n.substr(n.find('/') + 1);
                         });

TEST(PickupLabel, OnlyTheShipMakesItSpeak) {
  CombatRig r;
  Entity* power = r.w.instantiate(TemplateRef{"pickups/bombs"}, {1, 1, 0}, 0, r.canvas);
  ASSERT_NE(power, nullptr) << r.errors();
  power->get<PickupLabel>()->onTrigger(r.striker("PlayerShot"));
  power->get<PickupLabel>()->onTrigger(r.striker("EnemyBull"));
  EXPECT_EQ(r.w.findAllWithTag("Effect").size(), 0u);
}

TEST(PickupLabel, StaysReadableNearTheEdges) {
  CombatRig r;
  Entity* power = r.w.instantiate(TemplateRef{"pickups/laser"}, {8.6f, 4.8f, 0}, 0, r.canvas);
  ASSERT_NE(power, nullptr) << r.errors();
  power->get<PickupLabel>()->onTrigger(r.striker("Player"));
  Entity* label = r.w.find("PickupLabel");
  ASSERT_NE(label, nullptr);
  // Half the label is 2.2 world units wide; it rises about 0.9 while it shows, and stays
  // under the HUD's band (the top 1.0 world units) and the boss bar below it (0.55 more).
  EXPECT_LE(label->position().x + 2.2f, 8.89f);
  EXPECT_LE(label->position().y + 0.9f + 0.35f, 5.f - 1.0f - 0.55f);
}

// Taken in a crowd, the label is read over what crowds it: the shipped enemies, their
// bullets and the explosions where it shows are all drawn under it.
TEST(PickupLabel, IsDrawnOverTheEnemiesBulletsAndExplosionsAroundIt) {
  CombatRig r;
  Entity* power = r.w.instantiate(TemplateRef{"pickups/laser"}, {1, 1, 0}, 0, r.canvas);
  ASSERT_NE(power, nullptr) << r.errors();
  power->get<PickupLabel>()->onTrigger(r.striker("Player"));
  Entity* label = r.w.find("PickupLabel");
  ASSERT_NE(label, nullptr);
  const Vec3 at = label->position();
  const char* crowd[] = {"enemies/bobber", "enemies/dart", "enemies/turret", "enemies/tank", "enemies/seeker",
                         "enemies/escort", "shots/enemy_bullet", "shots/enemy_bullet_aimed", "shots/flare_bullet",
                         "effects/explosion", "effects/explosion_large", "effects/spark"};
  for (const char* path : crowd) ASSERT_NE(r.w.instantiate(TemplateRef{path}, at, 0, r.canvas), nullptr) << path << r.errors();
  r.step();
  DrawList list;
  BuildDrawList(r.w, list);
  size_t text = list.items.size(), sprites = 0;
  for (size_t i = 0; i < list.overlayFrom; ++i)
    if (list.items[i].kind == DrawKind::Text && list.items[i].text && *list.items[i].text == "LASER") text = i;
  ASSERT_LT(text, list.items.size()) << "the label is drawn";
  for (size_t i = 0; i < list.overlayFrom; ++i) {
    if (list.items[i].kind != DrawKind::Sprite) continue;
    ++sprites;
    EXPECT_LT(i, text) << "sprite " << (list.items[i].name ? *list.items[i].name : "?") << " is drawn over the label";
  }
  EXPECT_GE(sprites, std::size(crowd)) << "the crowd is drawn";
}

}  // namespace
}  // namespace nh::game
