/*
 * Checks the static sound references that SFX and clicksfx publish for the rest of the game. A
 * component passes on its sounds when the world steps, and a newer one replaces those of an older
 * one that still exists. Tests therefore step after each creation before using the static side.
 */
#include "game/state/SFX.h"

#include "engine/audio/audio_source.h"
#include "game/common.h"
#include "game/game_test_support.h"
#include "game/state/clicksfx.h"

namespace nh::game {
namespace {

using testing::GameWorld;

TEST(SFX, CopiesByLetterNotByPosition) {
  GameWorld g;
  Entity* names[6];
  const char* n[6] = {"bang", "shot", "pickup", "bossbang", "fireS", "fireR"};
  // Six different entities, so any two fields swapped in the copying would show up below.
  for (int i = 0; i < 6; ++i) (names[i] = g.w.create(n[i]))->add<AudioSource>();
  auto* sfx = g.w.create("SFX")->add<SFX>();
  sfx->PublicBang = names[0];
  sfx->PublicShot = names[1];
  sfx->PublicPickup = names[2];
  sfx->PublicBossBang = names[3];
  sfx->PublicEnemyFireS = names[4];
  sfx->PublicEnemyFireR = names[5];
  g.step();
  EXPECT_EQ(SFX::bang.get(), names[0]);
  EXPECT_EQ(SFX::shot.get(), names[1]);
  EXPECT_EQ(SFX::pickup.get(), names[2]);
  EXPECT_EQ(SFX::bossbang.get(), names[3]);
  EXPECT_EQ(SFX::enemyfireS.get(), names[4]);
  EXPECT_EQ(SFX::enemyfireR.get(), names[5]);
}

TEST(SFX, TheLatestStageReplacesTheSounds) {
  GameWorld g;
  Entity* a = g.w.create("a");
  a->add<AudioSource>();
  Entity* b = g.w.create("b");
  b->add<AudioSource>();
  // The field is filled in before the step, because that is when it is copied to the static
  // reference.
  g.w.create("s1")->add<SFX>()->PublicBang = a;
  g.step();
  g.w.create("s2")->add<SFX>()->PublicBang = b;
  g.step();
  PlaySound(SFX::bang);
  PlaySound(SFX::bang);  // a second hit restarts the one voice
  // Both plays land on b, although s1 and its sound are still in the world.
  EXPECT_EQ(b->get<AudioSource>()->timesStarted(), 2);
  EXPECT_EQ(a->get<AudioSource>()->timesStarted(), 0);
}

TEST(clicksfx, PersistsAndTheLastOnePlays) {
  GameWorld g;
  Entity* c1 = g.w.create("ClickSFX");
  c1->add<AudioSource>();
  c1->add<clicksfx>();
  g.step();
  Entity* c2 = g.w.create("ClickSFX");
  c2->add<AudioSource>();
  c2->add<clicksfx>();
  g.step();
  EXPECT_TRUE(c1->persistent());
  EXPECT_TRUE(c2->persistent());
  // Both click entities are alive and persistent at this point, so the counts show that the newer
  // one took over.
  clicksfx::PlayClick();
  EXPECT_EQ(c2->get<AudioSource>()->timesStarted(), 1);
  EXPECT_EQ(c1->get<AudioSource>()->timesStarted(), 0);
  // With the click entity gone the call is harmless.
  g.w.destroy(c2);
  g.step();
  clicksfx::PlayClick();
}

}  // namespace
}  // namespace nh::game
