// The run's score near the top of an int: every handler that scores adds through the
// same path, and a sum past the top stays at the top instead of wrapping to a loss.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/physics/collider.h"
#include "game/enemies/Colliderr2.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/DamageHandler2.h"
#include "game/enemies/combat_rig.h"
#include "game/player/Colliderr.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

using testing::CombatRig;

constexpr int kMax = 1000000;  // the most one kill or contact may score

// Builds a scorer worth `points` and makes it score once.
using Scorer = std::function<void(CombatRig&, int points)>;

void KillDamageHandler(CombatRig& r, int points) {
  auto* dh = r.make("Enemy")->add<DamageHandler>();
  dh->score = points;
  dh->isObjective = true;
  r.step();
  dh->onTrigger(r.striker());
  r.step();
}

void KillDamageHandler2(CombatRig& r, int points) {
  auto* dh = r.make("Enemy")->add<DamageHandler2>();
  dh->score = points;
  r.step();
  dh->onTrigger(r.striker());
  r.step();
}

void RamColliderr(CombatRig& r, int points) {
  auto* h = r.w.create("collision", r.make("Enemy"))->add<Colliderr>();
  h->score = points;
  h->isObjective = true;
  r.step();
  h->onSolidContact(Contact{nullptr, r.make("Rock", {40, 40, 0})});
  r.step();
}

void RamColliderr2(CombatRig& r, int points) {
  auto* h = r.w.create("collision", r.make("Enemy"))->add<Colliderr2>();
  h->score = points;
  r.step();
  h->onSolidContact(Contact{nullptr, r.make("Rock", {40, 40, 0})});
  r.step();
}

struct TopCase {
  const char* name;
  Scorer score;
  int before;
  int points;
  int after;
};

class ScoreAtTheTop : public ::testing::TestWithParam<TopCase> {};

TEST_P(ScoreAtTheTop, StaysThereInsteadOfWrapping) {
  const TopCase& c = GetParam();
  CombatRig r;
  Variables::Score = c.before;
  ObjectiveHelper::Objectivescore = INT_MAX;  // a count that has gone as far as an int goes
  c.score(r, c.points);
  EXPECT_EQ(Variables::Score, c.after);
  EXPECT_EQ(ObjectiveHelper::Objectivescore, INT_MAX) << "the objective count stays at the top too";
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, ScoreAtTheTop,
    ::testing::Values(TopCase{"KillReachesTheTopExactly", KillDamageHandler, INT_MAX - kMax, kMax, INT_MAX},
                      TopCase{"KillOnePastTheTop", KillDamageHandler, INT_MAX - kMax + 1, kMax, INT_MAX},
                      TopCase{"KillAtTheTop", KillDamageHandler, INT_MAX, kMax, INT_MAX},
                      TopCase{"KillOfNothingAtTheTop", KillDamageHandler, INT_MAX, 0, INT_MAX},
                      TopCase{"KillBelowTheTopAddsInFull", KillDamageHandler, INT_MAX - kMax - 1, kMax, INT_MAX - 1},
                      TopCase{"WreckPastTheTop", KillDamageHandler2, INT_MAX - 5, kMax, INT_MAX},
                      TopCase{"WreckReachesTheTopExactly", KillDamageHandler2, INT_MAX - kMax, kMax, INT_MAX},
                      TopCase{"RamPastTheTop", RamColliderr, INT_MAX - 5, kMax, INT_MAX},
                      TopCase{"RamAtTheTop", RamColliderr, INT_MAX, kMax, INT_MAX},
                      TopCase{"WreckRamPastTheTop", RamColliderr2, INT_MAX - 5, kMax, INT_MAX},
                      TopCase{"WreckRamAtTheTop", RamColliderr2, INT_MAX, 1, INT_MAX}),
    [](const auto& i) { return std::string(i.param.name); });

// A wreck rammed over and over scores on every contact: a score already at the top
// stays there through all of them.
TEST(ScoreAtTheTop, RepeatedContactsOnAWreckStayAtTheTop) {
  CombatRig r;
  auto* h = r.w.create("collision", r.make("Enemy"))->add<Colliderr2>();
  h->score = kMax;
  Variables::Score = INT_MAX - 3 * kMax / 2;
  r.step();
  Entity* rock = r.make("Rock", {40, 40, 0});
  for (int i = 0; i < 5; ++i) h->onSolidContact(Contact{nullptr, rock});
  r.step();
  EXPECT_EQ(Variables::Score, INT_MAX);
}

}  // namespace
}  // namespace nh::game
