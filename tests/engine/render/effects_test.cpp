// Tweens, particle bursts and camera shakes: their timing on each clock, what they
// leave behind, and what drawing makes of them.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/dump.h"
#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/effects.h"
#include "engine/render/renderers.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"

namespace nh {
namespace {

// Runs small worlds at sixty frames a second, counting frames to know how far an effect has got.
// Effects start when an entity built by FxWorld comes to life, or on play(). An undelayed tween or
// burst shows its first state for one step before it moves, so half a second of motion is reached
// at step 31, not 30. The drawing tests hand the same world to BuildDrawList and look its items up
// by sprite name.
constexpr float kDt = 1.0f / 60.0f;

// The error sink keeps a pointer to this object, so an FxWorld has to stay where it was
// constructed and must not be copied or moved.
struct FxWorld {
  World w;
  std::vector<std::string> errors;
  FxWorld() {
    w.setFixedStep(true);
    w.errorSink = [this](const std::string& l) { errors.push_back(l); };
  }
  // Each pass is one whole frame of kDt, so n counts frames and not seconds: step(30) is half a
  // second of unscaled time.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) w.step(kDt);
  }
  // Built as the loader builds: components set up before any hook runs.
  template <class F>
  Entity* build(const char* name, F setup, Entity* parent = nullptr) {
    // Setup has to come before activateBuilt, because effects that play on start do so during
    // activation with whatever their fields hold then. A duration or seed set later would miss
    // that first play.
    Entity* e = w.createDeferred(name, parent);
    setup(e);
    w.activateBuilt(e);
    return e;
  }
  // Entity and sprite share the name, so a draw item can be found by the name its entity was
  // given. Unlike build, the entity is live from create onwards.
  Entity* sprite(const char* name, Entity* parent = nullptr) {
    Entity* e = w.create(name, parent);
    auto* s = e->add<SpriteRenderer>();
    s->sprite.name = name;
    return e;
  }
};

// ---- tween timing ----

struct TweenCase {
  // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
  // digits or underscores.
  const char* name;
  float duration, delay;
  std::string ease;
  bool unscaled;
  float timeScale;
  int frames;       // frames run after the one it was created in
  float progress;   // expected then
  // Follows from the eased progress p as 1 + 2 * p. Halfway through, "out" gives p = 0.75 and 2.5,
  // "in" gives 0.25 and 1.5, while progress() itself stays linear at 0.5.
  float scale;      // from 1 to 3
  bool playing;
};

class TweenTiming : public ::testing::TestWithParam<TweenCase> {};

TEST_P(TweenTiming, MovesOnItsOwnClockFromTheFrameAfterItStarts) {
  const TweenCase& c = GetParam();
  FxWorld f;
  Tween* t = nullptr;
  // Set before the build so that even the starting frame runs at the case's speed. At 0.5, 30
  // frames give 0.25 s of game time, and at 0 only an unscaled tween advances.
  f.w.setTimeScale(c.timeScale);
  f.build("puff", [&](Entity* e) {
    t = e->add<Tween>();  // plays on start: as the entity comes to life
    t->duration = c.duration;
    t->delay = c.delay;
    t->ease = c.ease;
    t->unscaledTime = c.unscaled;
    t->scaleFrom = 1;
    t->scaleTo = 3;
  });
  f.step();  // the frame it started in: still at the start
  EXPECT_FLOAT_EQ(t->progress(), 0);
  // With a delay of 0.5 s, 30 frames use up just the wait and progress is still 0; 60 frames leave
  // 0.5 s of motion, which is halfway through a duration of 1.
  f.step(c.frames);
  EXPECT_NEAR(t->progress(), c.progress, 1e-4f);
  EXPECT_NEAR(t->drawScale(), c.scale, 1e-4f);
  EXPECT_EQ(t->playing(), c.playing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TweenTiming,
    ::testing::Values(TweenCase{"linearHalfway", 1, 0, "linear", false, 1, 30, 0.5f, 2, true},
                      TweenCase{"easedOutIsAheadAtHalfway", 1, 0, "out", false, 1, 30, 0.5f, 1 + 2 * 0.75f, true},
                      TweenCase{"easedInIsBehind", 1, 0, "in", false, 1, 30, 0.5f, 1 + 2 * 0.25f, true},
                      TweenCase{"waitsOutItsDelay", 1, 0.5f, "linear", false, 1, 30, 0, 1, true},
                      TweenCase{"thenMoves", 1, 0.5f, "linear", false, 1, 60, 0.5f, 2, true},
                      TweenCase{"endsOnItsLastValue", 0.5f, 0, "linear", false, 1, 30, 1, 3, false},
                      TweenCase{"holdsItAfterwards", 0.5f, 0, "linear", false, 1, 90, 1, 3, false},
                      TweenCase{"gameTimeStandsStillWhilePaused", 1, 0, "linear", false, 0, 30, 0, 1, true},
                      TweenCase{"unscaledRunsWhilePaused", 1, 0, "linear", true, 0, 30, 0.5f, 2, true},
                      TweenCase{"slowMotionHalvesIt", 1, 0, "linear", false, 0.5f, 30, 0.25f, 1.5f, true},
                      TweenCase{"zeroDurationEndsInOneFrame", 0, 0, "linear", false, 1, 1, 1, 3, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Tween, DrawsNeutralUntilPlayedAndReplaysFromTheStart) {
  FxWorld f;
  Tween* t = nullptr;
  f.build("flash", [&](Entity* e) {
    t = e->add<Tween>();
    t->playOnStart = false;
    t->duration = 0.1f;
    t->flashFrom = {1, 1, 1, 0.9f};
    t->flashTo = {1, 1, 1, 0};
    // Red is chosen so that a tween leaking its start colour while unplayed or stopped would show
    // up against the expected white.
    t->colorFrom = {1, 0, 0, 1};
  });
  f.step(5);
  EXPECT_FALSE(t->played());
  EXPECT_FLOAT_EQ(t->drawFlash().a, 0);
  EXPECT_EQ(t->drawColor(), Color::White()) << "an unplayed tween leaves the colours alone";
  t->play();
  f.step();
  EXPECT_NEAR(t->drawFlash().a, 0.9f, 1e-5f);
  // Three frames are 0.05 s of the 0.1 s duration, so the replay below interrupts a flash that is
  // still fading.
  f.step(3);
  EXPECT_LT(t->drawFlash().a, 0.9f);
  t->play();  // a second hit while the first still shows
  f.step();
  EXPECT_NEAR(t->drawFlash().a, 0.9f, 1e-5f);
  f.step(10);
  EXPECT_FALSE(t->playing());
  EXPECT_NEAR(t->drawFlash().a, 0, 1e-5f);
  // Stopping puts the tween back to neutral for drawing, even after it has run to its end.
  t->stop();
  EXPECT_EQ(t->drawColor(), Color::White());
}

TEST(Tween, ThatEndsItsEntityRemovesItOnceAndLeavesNothingRunning) {
  FxWorld f;
  Entity* e = f.build("boom", [](Entity* e) {
    auto* t = e->add<Tween>();
    t->duration = 0.25f;
    t->destroyOnEnd = true;
  });
  // The ref reads as null once the entity is gone, so the test can ask about it without touching a
  // dangling pointer.
  EntityRef ref(e);
  EXPECT_EQ(f.w.system<EffectSystem>().running(), 1u);
  f.step(15);  // the start frame and 14 more: 0.233 s
  EXPECT_NE(ref.get(), nullptr);
  // The sixteenth step brings the motion to 15 frames, exactly the 0.25 s duration.
  f.step();
  EXPECT_EQ(ref.get(), nullptr) << "gone at the end of the frame the tween ended in";
  EXPECT_EQ(f.w.system<EffectSystem>().running(), 0u);
}

TEST(Tween, ReportsAnUnknownEase) {
  FxWorld f;
  Entity* e = f.w.createDeferred("odd", nullptr);
  // The bad name is in place before activation, and the single error is expected from activation
  // itself, with no frame stepped.
  e->add<Tween>()->ease = "bouncy";
  f.w.activateBuilt(e);
  ASSERT_EQ(f.errors.size(), 1u);
  EXPECT_NE(f.errors[0].find("bouncy"), std::string::npos);
}

// ---- particles ----

// A burst that goes off as its entity comes to life; more set-up first if given.
template <class F>
Particles* Burst(FxWorld& f, const char* name, int count, F more) {
  // The component belongs to its entity, so the returned pointer is good only while that entity
  // lives. Tests whose burst destroys its entity hold an EntityRef as well.
  Particles* p = nullptr;
  f.build(name, [&](Entity* e) {
    p = e->add<Particles>();
    p->sprite.name = "shard";
    p->count = count;
    p->lifeMin = 0.2f;
    p->lifeMax = 0.5f;
    p->speedMin = 2;
    p->speedMax = 4;
    p->seed = 7;
    // Runs last, so a test can override any default above, and still before activation, so the
    // burst is emitted with the overrides.
    more(e, p);
  });
  return p;
}
Particles* Burst(FxWorld& f, const char* name, int count = 6) {
  return Burst(f, name, count, [](Entity*, Particles*) {});
}

TEST(Particles, FlyOutFromTheFrameAfterTheBurstAndDieOnTime) {
  FxWorld f;
  auto* p = Burst(f, "Boom");
  // The particles exist before any step, since the burst is emitted during activation.
  ASSERT_EQ(p->particles().size(), 6u);
  f.step();
  for (auto& q : p->particles()) {
    EXPECT_EQ(q.pos, Vec2{}) << "drawn where they were born in the frame of the burst";
    EXPECT_GE(q.life, 0.2f);
    EXPECT_LE(q.life, 0.5f);
    EXPECT_GE(q.vel.length(), 2 - 1e-4f);
    EXPECT_LE(q.vel.length(), 4 + 1e-4f);
  }
  f.step(6);  // 0.1 s of flight
  // No gravity or drag is set here, so each particle has gone its speed times 0.1 s in a straight
  // line.
  for (auto& q : p->particles()) EXPECT_NEAR(q.pos.length(), q.vel.length() * 0.1f, 1e-3f);
  f.step(12);  // 0.3 s: the shortest lives are over
  EXPECT_LT(p->particles().size(), 6u);
  f.step(12);  // 0.5 s: all of them
  EXPECT_TRUE(p->particles().empty());
  EXPECT_TRUE(p->done());
  // Counts particles ever emitted, so it stays at 6 after the last has died.
  EXPECT_EQ(p->emitted(), 6);
}

TEST(Particles, TheSameSeedGivesTheSameBurstAndTheGameGeneratorIsLeftAlone) {
  FxWorld a, b;
  a.w.seed(99);
  b.w.seed(99);
  auto* pa = Burst(a, "A");
  // World a has already emitted a burst and b has not. Equal seeds still giving equal numbers
  // shows the burst took none from the world's generator.
  int ra = a.w.randomRange(0, 1000000), rb = b.w.randomRange(0, 1000000);
  EXPECT_EQ(ra, rb) << "bursts draw from their own sequence";
  auto* pa2 = Burst(a, "A2");
  auto* pc = Burst(a, "C", 6, [](Entity*, Particles* p) { p->seed = 8; });
  ASSERT_EQ(pa->particles().size(), 6u);
  for (size_t i = 0; i < pa->particles().size(); ++i) {
    EXPECT_EQ(pa->particles()[i].vel, pa2->particles()[i].vel);
    EXPECT_NE(pa->particles()[i].vel, pc->particles()[i].vel);
  }
}

TEST(Particles, DragGravityAndColourOverTheirLife) {
  FxWorld f;
  auto* p = Burst(f, "Fall", 1, [](Entity*, Particles* p) {
    // No spread and equal limits make the burst exact: one particle leaving along +x at speed 4
    // and living 1 s.
    p->angle = 0;
    p->spread = 0;
    p->speedMin = p->speedMax = 4;
    p->lifeMin = p->lifeMax = 1;
    p->gravity = 10;
    p->drag = 1;
    p->colorFrom = {1, 0.5f, 0, 1};
    p->colorTo = {1, 0.5f, 0, 0};
  });
  f.step(10);
  p->play();  // a second burst of one, after the first
  ASSERT_EQ(p->particles().size(), 2u);
  f.step();
  // New particles are appended, so back() is the second burst's and front() the first's, which by
  // now has flown 10 frames.
  EXPECT_EQ(p->particles().back().pos, Vec2{}) << "the new one waits a frame; the old flies on";
  EXPECT_GT(p->particles().front().pos.x, 0.5f);
  f.step(30);
  const auto& q = p->particles().back();
  // After 0.5 s, drag of 1 leaves about e^-0.5 = 0.61 of the speed, just under the bound. Gravity
  // alone would give -5 downwards and drag trims that to roughly -3.9. Half the life is gone, so
  // alpha is about 0.5.
  EXPECT_LT(q.vel.x, 4 * 0.62f) << "drag slows it";
  EXPECT_LT(q.vel.y, -3) << "gravity pulls it down";
  EXPECT_NEAR(p->colorOf(q).a, 0.5f, 0.02f);
}

TEST(Particles, ADelayedBurstWaitsItsTimeThenGoesOff) {
  FxWorld f;
  auto* p = Burst(f, "Late", 4, [](Entity*, Particles* p) {
    p->delay = 0.25f;
    p->destroyWhenDone = true;
  });
  EntityRef ref(&p->entity());
  EXPECT_TRUE(p->particles().empty()) << "nothing before its time";
  // A delay of 0.25 s is 15 frames counted from the first step, so 14 frames fall one short.
  f.step(14);
  EXPECT_TRUE(p->particles().empty());
  EXPECT_FALSE(p->done()) << "waiting is not done: the entity stays";
  f.step();  // 15 frames: a quarter of a second
  ASSERT_EQ(p->particles().size(), 4u);
  EXPECT_EQ(p->particles()[0].pos, Vec2{}) << "drawn where it was born in the frame it went off";
  f.step();
  EXPECT_GT(p->particles()[0].pos.length(), 0);
  // The longest life is 0.5 s, or 30 frames, so 40 outlast every particle. The entity is then gone
  // and p with it, which is why only ref is read.
  f.step(40);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST(Particles, ABurstThatEndsItsEntityRemovesIt) {
  FxWorld f;
  auto* p = Burst(f, "Sparks", 6, [](Entity*, Particles* p) { p->destroyWhenDone = true; });
  EntityRef ref(&p->entity());
  float longest = 0;
  for (auto& q : p->particles()) longest = std::max(longest, q.life);
  // A life of 0.45 s takes 27 frames of flight, so the last frame is 28. The small subtraction
  // stops rounding error from adding a frame when the life is a whole number of them, as when 18
  // comes out as 18.00001.
  const int lastFrame = 1 + int(std::ceil(longest / kDt - 1e-3f));  // the burst's frame, then its flight
  f.step(lastFrame - 1);
  EXPECT_NE(ref.get(), nullptr);
  EXPECT_FALSE(p->particles().empty());
  f.step();
  EXPECT_EQ(ref.get(), nullptr) << "gone at the end of the frame its last particle died in";
  EXPECT_EQ(f.w.system<EffectSystem>().running(), 0u);
}

TEST(Particles, AnEntityDestroyedMidBurstTakesItsEffectsOutOfTheSystem) {
  FxWorld f;
  Entity* e = &Burst(f, "Doomed", 6, [](Entity* e, Particles*) {
                e->add<Tween>();
                e->add<CameraShake>();
              })->entity();
  // The burst, the tween and the shake each count as one running effect.
  EXPECT_EQ(f.w.system<EffectSystem>().running(), 3u);
  f.step(2);
  f.w.destroy(e);
  f.step(3);  // nothing left points at the freed components (the sanitizer build checks)
  EXPECT_EQ(f.w.system<EffectSystem>().running(), 0u);
}

TEST(Particles, StateIsInTheDump) {
  FxWorld f;
  Entity* e = &Burst(f, "Boom", 3, [](Entity* e, Particles*) { e->add<Tween>()->scaleTo = 2; })->entity();
  // One starting frame and three of motion make 0.05 s, under the shortest life of 0.2 s, so all
  // three particles are still alive. The tween is a tenth of the way through its 0.5 s.
  f.step(4);
  nlohmann::json d = DumpEntity(*e);
  const auto& c = d["components"];
  EXPECT_EQ(c["particles"]["alive"], 3);
  ASSERT_EQ(c["particles"]["particles"].size(), 3u);
  EXPECT_TRUE(c["particles"]["particles"][0].contains("position"));
  EXPECT_TRUE(c["particles"]["particles"][0].contains("color"));
  EXPECT_GT(c["tween"]["progress"].get<float>(), 0);
  EXPECT_GT(c["tween"]["scaleNow"].get<float>(), 1);
  EXPECT_TRUE(c["tween"].contains("colorNow"));
  EXPECT_EQ(c["tween"]["duration"], 0.5f) << "the declared fields are there too";
}

// ---- camera shake ----

TEST(CameraShake, DiesAwayAndCanBeSwitchedOff) {
  // Declared before the world that is given its address, so it is destroyed after it.
  SettingsStore store;
  FxWorld f;
  f.w.setSettings(&store);
  CameraShake* s = nullptr;
  f.build("Shake", [&](Entity* e) {
    s = e->add<CameraShake>();
    s->amplitude = 0.5f;
    s->duration = 0.5f;
  });
  f.step();
  // The offset may pass near zero on a single frame, so the largest of ten is what shows that the
  // camera moved.
  float peak = 0;
  for (int i = 0; i < 10; ++i) {
    f.step();
    Vec2 o = f.w.system<EffectSystem>().cameraOffset();
    peak = std::max(peak, o.length());
    EXPECT_LE(std::fabs(o.x), 0.5f);
    EXPECT_LE(std::fabs(o.y), 0.5f);
  }
  EXPECT_GT(peak, 0.05f);
  store.SetInt(EffectSystem::kNoShakeKey, 1);
  f.step();
  EXPECT_EQ(f.w.system<EffectSystem>().cameraOffset(), Vec2{}) << "the setting switches it off";
  store.SetInt(EffectSystem::kNoShakeKey, 0);
  // Together with the earlier steps this takes the shake past its 0.5 s, so the zero offset comes
  // from its end and not from the setting, which is off again.
  f.step(20);
  EXPECT_FALSE(s->playing());
  EXPECT_EQ(f.w.system<EffectSystem>().cameraOffset(), Vec2{});
}

// ---- what drawing makes of them ----

const DrawItem* Item(const DrawList& l, const std::string& name, Blend blend = Blend::Alpha) {
  // Returns the first match, or null. The pointer leads into the list's own items, so it must be
  // looked up again after the list is rebuilt.
  for (auto& it : l.items)
    if (it.name && *it.name == name && it.blend == blend) return &it;
  return nullptr;
}

TEST(EffectsDrawn, ATweenScalesTintsAndFlashesWhatIsBelowIt) {
  FxWorld f;
  Entity* hull = f.sprite("hull");
  hull->setLocalPosition({2, 1, 0});
  f.sprite("gun", hull)->setLocalPosition({1, 0, 0});
  auto* t = hull->add<Tween>();  // plays at once: stopped again below
  t->stop();
  // Equal from and to values make the result the same at any progress, so the tween can be drawn
  // straight after play() with no frame stepped.
  t->scaleFrom = t->scaleTo = 2;
  t->colorFrom = t->colorTo = {1, 1, 1, 0.5f};
  t->flashFrom = t->flashTo = {1, 0.8f, 0.6f, 0.7f};
  DrawList l;
  BuildDrawList(f.w, l);
  ASSERT_NE(Item(l, "gun"), nullptr);
  EXPECT_FLOAT_EQ(Item(l, "gun")->tx, 3) << "neutral before it plays";
  EXPECT_EQ(Item(l, "gun", Blend::Additive), nullptr);
  t->play();
  BuildDrawList(f.w, l);
  const DrawItem* gun = Item(l, "gun");
  ASSERT_NE(gun, nullptr);
  // The gun sits 1 to the right of the hull at x = 2, so doubling about the hull gives 2 + 2 * 1 =
  // 4.
  EXPECT_FLOAT_EQ(gun->tx, 4) << "scaled about the hull's origin";
  EXPECT_FLOAT_EQ(gun->a, 2);
  EXPECT_FLOAT_EQ(gun->color.a, 0.5f);
  const DrawItem* flash = Item(l, "gun", Blend::Additive);
  ASSERT_NE(flash, nullptr) << "a flash is an added copy";
  EXPECT_FLOAT_EQ(flash->tx, gun->tx);
  EXPECT_FLOAT_EQ(flash->color.g, 0.8f);
  // The flash fades with the tint: its own alpha of 0.7 times the tint's 0.5 gives 0.35.
  EXPECT_FLOAT_EQ(flash->color.a, 0.7f * 0.5f);
  EXPECT_EQ(hull->get<SpriteRenderer>()->color, Color::White()) << "the component's colour is untouched";
  t->rotateFrom = t->rotateTo = 90;
  BuildDrawList(f.w, l);
  // The doubled offset (2, 0) turns to (0, 2), which from the hull at (2, 1) lands on (2, 3).
  EXPECT_NEAR(Item(l, "gun")->tx, 2, 1e-4f) << "turned a quarter about the hull";
  EXPECT_NEAR(Item(l, "gun")->ty, 3, 1e-4f);
  EXPECT_FLOAT_EQ(hull->localScale().x, 1) << "and so is the transform";
}

TEST(EffectsDrawn, ParticlesDrawAsSpritesOfTheirBurst) {
  FxWorld f;
  Burst(f, "Boom", 5, [](Entity* e, Particles*) { e->setLocalPosition({1, 1, 0}); });
  f.step(3);
  DrawList l;
  BuildDrawList(f.w, l);
  int n = 0;
  // Counts by the sprite's name, not the entity's. Three steps are far short of the shortest life,
  // so all five should be there.
  for (auto& it : l.items) n += (it.name && *it.name == "shard") ? 1 : 0;
  EXPECT_EQ(n, 5);
}

TEST(EffectsDrawn, AShakeMovesTheWorldButNotTheOverlay) {
  SettingsStore store;
  FxWorld f;
  f.w.setSettings(&store);
  f.sprite("rock");
  Entity* hud = f.w.create("HUD");
  hud->add<Canvas>();
  Entity* icon = f.w.create("icon", hud);
  icon->rect().size = {10, 10};
  icon->add<Image>()->sprite.name = "icon";
  f.build("Shake", [](Entity* e) {
    auto* s = e->add<CameraShake>();
    s->amplitude = 1;
    // Long enough that three frames hardly weaken the shake.
    s->duration = 10;
  });
  f.step(3);
  Vec2 o = f.w.system<EffectSystem>().cameraOffset();
  // Without a real offset the rock and icon checks would pass even if the shake were ignored.
  ASSERT_GT(o.length(), 0.01f);
  DrawList l;
  BuildDrawList(f.w, l);
  // The rock stands at the origin, so its drawn position is the offset itself, while the icon
  // under the Canvas stays at zero.
  EXPECT_FLOAT_EQ(Item(l, "rock")->tx, o.x);
  EXPECT_FLOAT_EQ(Item(l, "rock")->ty, o.y);
  EXPECT_FLOAT_EQ(Item(l, "icon")->tx, 0);
  EXPECT_FLOAT_EQ(Item(l, "icon")->ty, 0);
}

}  // namespace
}  // namespace nh
