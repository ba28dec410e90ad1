/*
 * Steps two beam behaviours frame by frame and checks their vertical scale against fixed
 * increments. The laser grows from flat by 0.4 per frame and then hands over to a MoveForward that
 * was disabled until then. The line bomb grows by 0.1 per frame, holds, and shrinks away once the
 * static LineBombScript::bomboff is raised. That switch and PlayerShooting::LineBombTime outlive a
 * beam, so the tests also check when they are reset.
 */
#include <vector>

#include "game/enemies/MoveForward.h"
#include "game/enemies/combat_rig.h"
#include "game/player/PlayerShooting.h"
#include "game/weapons/LaserBomb.h"
#include "game/weapons/LineBombScript.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// ---- LaserBomb ----

struct LaserCase {
  const char* name;
  float height;  // the template's vertical scale
  // Frames until the scale is strictly above height: for 3, seven steps reach 2.8 and the eighth
  // 3.2; for 0.4, one step only equals it, so a second takes it to 0.8.
  int growFrames;
  float finalScale;
};

class LaserBombGrowth : public ::testing::TestWithParam<LaserCase> {};

TEST_P(LaserBombGrowth, GrowsFromFlatPastItsHeightThenFlies) {
  const LaserCase& c = GetParam();
  CombatRig r;
  Entity* beam = r.make("Laser", {1, 0, 0});
  beam->setLocalScale({3, c.height, 1});
  auto* lb = beam->add<LaserBomb>();
  auto* fly = beam->add<MoveForward>();
  // Starts disabled so that the test can see the beam itself switch it on.
  fly->setEnabled(false);
  std::vector<float> scales;
  for (int i = 0; i < c.growFrames; ++i) {
    r.step();
    scales.push_back(beam->localScale().y);
    EXPECT_FALSE(fly->enabled()) << "still growing, frame " << i + 1;
  }
  EXPECT_FLOAT_EQ(lb->height, c.height);
  EXPECT_FLOAT_EQ(beam->localScale().x, 20) << "flat and wide from the first frame";
  for (size_t i = 0; i < scales.size(); ++i) EXPECT_NEAR(scales[i], 0.4f * (i + 1), 1e-4f);
  EXPECT_NEAR(beam->localScale().y, c.finalScale, 1e-4f);
  // The next step enables MoveForward but does not yet move the beam, so x must still match after
  // it.
  const float x = beam->position().x;
  r.step();
  EXPECT_TRUE(fly->enabled()) << "the first frame past the height sends it off";
  EXPECT_FLOAT_EQ(beam->position().x, x);
  r.step(10);
  EXPECT_GT(beam->position().x, x);
  EXPECT_NEAR(beam->localScale().y, c.finalScale, 1e-4f) << "keeps the scale it reached";
}

INSTANTIATE_TEST_SUITE_P(Cases, LaserBombGrowth,
                         ::testing::Values(LaserCase{"three", 3, 8, 3.2f}, LaserCase{"exactStep", 0.4f, 2, 0.8f},
                                           LaserCase{"flatTemplate", 0, 1, 0.4f}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- LineBombScript ----

struct LineRig {
  CombatRig r;
  Entity* beam;
  LineBombScript* lb;
  explicit LineRig(float height = 0.35f) {
    beam = r.make("LineBomb", {}, "LineBomb");
    beam->setLocalScale({12, height, 1});
    lb = beam->add<LineBombScript>();
  }
  float sy() const { return beam->localScale().y; }
};

TEST(LineBombScript, GrowsByATenthPerFrameToJustPastItsHeightAndHolds) {
  LineRig l;
  std::vector<float> seen;
  for (int i = 0; i < 8; ++i) {
    l.r.step();
    seen.push_back(l.sy());
  }
  EXPECT_FLOAT_EQ(l.lb->height, 0.35f);
  EXPECT_FLOAT_EQ(l.beam->localScale().x, 12) << "x untouched";
  const std::vector<float> want = {0.1f, 0.2f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-5f) << "frame " << i + 1;
}

TEST(LineBombScript, ShrinksAwayOnceTurnedOffAndResetsTheLifetime) {
  LineRig l;
  // The ref turns false once the beam is destroyed, which keeps sy() from reading through the
  // rig's plain pointer afterwards.
  EntityRef beam = l.beam;
  l.r.step(6);
  PlayerShooting::LineBombTime = -0.01f;
  LineBombScript::bomboff = true;
  std::vector<float> seen;
  for (int i = 0; i < 10 && beam; ++i) {
    l.r.step();
    if (beam) seen.push_back(l.sy());
  }
  EXPECT_FALSE(beam) << "removed on the frame it drops below 0";
  ASSERT_GE(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 0.3f, 1e-5f);
  EXPECT_NEAR(seen[1], 0.2f, 1e-5f);
  EXPECT_NEAR(seen[2], 0.1f, 1e-5f);
  // Four steps down from 0.4 land at about 0, where rounding decides whether the beam is still
  // there, so three or four readings are accepted.
  EXPECT_LE(seen.size(), 4u) << "0.4 in steps of 0.1";
  EXPECT_FLOAT_EQ(PlayerShooting::LineBombTime, 2);
  EXPECT_FALSE(LineBombScript::bomboff);
}

TEST(LineBombScript, OnlyABeamThatHasShrunkAwayClearsTheSwitch) {
  LineRig l(3);  // a tall beam: many frames of shrinking
  l.r.step(40);
  LineBombScript::bomboff = true;
  l.r.step(5);
  EXPECT_TRUE(LineBombScript::bomboff);
  // Growth stopped at 3.1, the first step past 3; five frames of shrinking leave 2.6, so the beam
  // still needs the switch.
  EXPECT_NEAR(l.sy(), 3.1f - 0.5f, 1e-3f);
}

TEST(LineBombScript, ANewBeamIsNotSwallowedByASwitchLeftFromALostOne) {
  // The ship (and its beam) went while the beam was shrinking: the switch stayed set.
  LineBombScript::bomboff = true;
  LineRig l;
  EntityRef beam = l.beam;
  l.r.step(3);
  ASSERT_TRUE(beam);
  EXPECT_NEAR(l.sy(), 0.3f, 1e-5f) << "grows as usual";
  EXPECT_FALSE(LineBombScript::bomboff);
}

}  // namespace
}  // namespace nh::game
