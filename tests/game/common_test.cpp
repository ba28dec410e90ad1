// The game's shared helpers.
#include "game/common.h"

#include "game/enemies/BossMove.h"
#include "game/enemies/MoveUp.h"
#include "game/game_test_support.h"
#include "game/weapons/CanonShoot.h"

namespace nh::game {
namespace {

// The shipped upper escort: its gun on, its mover off until it is released.
TEST(SetEnabled, SwitchesOnlyTheNamedClassOnAShippedEscort) {
  testing::GameWorld g;
  Entity* e = g.w.instantiate(TemplateRef{"weapons/canon_up"}, {0, 0, 0}, 0, g.canvas());
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->get<CanonShoot>()->enabled());
  ASSERT_FALSE(e->get<MoveUp>()->enabled());

  EXPECT_TRUE(SetEnabled<MoveUp>(e, true));
  EXPECT_TRUE(e->get<MoveUp>()->enabled());
  EXPECT_TRUE(e->get<CanonShoot>()->enabled());

  EXPECT_TRUE(SetEnabled<CanonShoot>(e, false));
  EXPECT_FALSE(e->get<CanonShoot>()->enabled());
  EXPECT_TRUE(e->get<MoveUp>()->enabled());

  EXPECT_FALSE(SetEnabled<BossMove>(e, true));  // it has none
  EXPECT_FALSE(SetEnabled<MoveUp>(nullptr, true));
  EXPECT_TRUE(g.errors().empty());
}

}  // namespace
}  // namespace nh::game
