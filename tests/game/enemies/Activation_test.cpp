/*
 * Runs the behaviours that switch enemies on and off or remove them, on a small CombatRig world
 * stepped frame by frame. For ObjectDisabler, probe components append their label to one shared
 * log whenever they are switched, so a test can compare both the set of parts and their order. The
 * removal tests hold an EntityRef, which turns false once its entity is gone, and place entities
 * exactly on a limit and just past it. Frame counts matter throughout, because the behaviours act
 * during a step and removal shows only after it.
 */
#include <string>
#include <type_traits>
#include <vector>

#include "engine/render/renderers.h"
#include "game/enemies/AnimDestroy.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/DamageHandler2.h"
#include "game/enemies/DestroyifNoChild.h"
#include "game/enemies/EnemyShooting.h"
#include "game/enemies/ObjectDisabler.h"
#include "game/enemies/SelfDestruct.h"
#include "game/enemies/SelfDestruct2.h"
#include "game/enemies/combat_rig.h"

namespace nh::game {
namespace {

using testing::CombatRig;

// ---- ObjectDisabler ----

// Parts that write down when they are switched, so the order can be seen.
std::vector<std::string>& SwitchLog() {
  // One log serves the whole test process, so entries from one test would still be there in the
  // next. DormantRig therefore clears it before its test begins.
  static std::vector<std::string> log;
  return log;
}

// Wraps a real component and logs after the base class has handled the switch. An empty label logs
// nothing, which keeps a probe silent until AddProbe has named it.
template <class Base>
struct Probe : Base {
  std::string label;
  void onEnable() override {
    Base::onEnable();
    if (!label.empty()) SwitchLog().push_back("+" + label);
  }
  void onDisable() override {
    Base::onDisable();
    if (!label.empty()) SwitchLog().push_back("-" + label);
  }
};

// Adds a probe through the engine's run-time type path, since the type exists only in this test.
// The static TypeInfo is made once per T, so the three Collider probes share one entry and are
// told apart by label alone.
template <class T>
Probe<T>* AddProbe(Entity* e, const std::string& label) {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Probe";
    t.behaviour = std::is_base_of_v<Behaviour, T>;
    t.make = [] { return std::unique_ptr<Component>(new Probe<T>()); };
    t.isInstance = [](const Component& c) { return dynamic_cast<const Probe<T>*>(&c) != nullptr; };
    return t;
  }();
  // The downcast holds because the make function above creates exactly a Probe<T>. The label is
  // set only afterwards, so a switch made while the component is being added leaves no entry.
  auto* p = static_cast<Probe<T>*>(e->addByType(info));
  p->label = label;
  return p;
}

// The exact order in which the parts go to sleep. Waking uses the same order, not the reverse, and
// both lists are compared entry by entry, so a reordering in ObjectDisabler fails the tests.
const std::vector<std::string> kOff = {"-DamageHandler", "-DamageHandler2", "-polygon", "-box",
                                       "-circle",        "-sprite",         "-SelfDestruct", "-SelfDestruct2"};
const std::vector<std::string> kOn = {"+DamageHandler", "+DamageHandler2", "+polygon", "+box",
                                      "+circle",        "+sprite",         "+SelfDestruct", "+SelfDestruct2"};

// An enemy that owns one probe for each entry of kOff, plus a gun and a child sprite that must
// stay on. The disabler is added last and does its work on the first step, so a test can still set
// its fields after construction.
struct DormantRig {
  CombatRig r;
  Entity* e;
  Entity* child;
  ObjectDisabler* od;
  EnemyShooting* gun;
  explicit DormantRig(float localX) {
    e = r.w.create("Enemy", r.canvas);
    // Anchored to the canvas's right edge, so the right-edge remover keeps it.
    e->rect().size = {10, 10};
    // With these anchors the anchored x counts from the right edge, 88.89 units from the middle.
    // Local x 150 then reads about 61, short of the remover's 85; counted from the middle, even
    // the waking position 99.9 would be past it and the enemy would vanish.
    e->setAnchors({1, 0.5f}, {1, 0.5f});
    e->setLocalPosition({localX, 0, 0});
    // Created out of order on purpose: the switching order is the disabler's own.
    AddProbe<SelfDestruct2>(e, "SelfDestruct2");
    AddProbe<SpriteRenderer>(e, "sprite");
    AddProbe<Collider>(e, "circle")->shape = "circle";
    AddProbe<DamageHandler2>(e, "DamageHandler2")->health = 50;
    AddProbe<Collider>(e, "box")->shape = "box";
    AddProbe<SelfDestruct>(e, "SelfDestruct");
    auto* poly = AddProbe<Collider>(e, "polygon");
    poly->shape = "polygon";
    poly->points = {{0.5f, 0, 0}, {-0.5f, 0.4f, 0}, {-0.5f, -0.4f, 0}};
    AddProbe<DamageHandler>(e, "DamageHandler")->health = 50;
    gun = e->add<EnemyShooting>();
    child = r.w.create("Child", e);
    child->add<SpriteRenderer>();
    od = e->add<ObjectDisabler>();
    // Drops whatever was logged during setup, so the first entry a test sees comes from its own
    // first step.
    SwitchLog().clear();
  }
  ~DormantRig() { SwitchLog().clear(); }
};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One run: the disabler's fields before the first frame, the start position, and one later
// position with the state expected at each. Enabled is both an input and a result, as the disabler
// sets it when it wakes the parts.
struct WakeCase {
  const char* name;
  bool extended;
  bool enabledPreset;
  int presetDistance;
  float startX;
  bool awakeAfterFirstFrame;
  float laterX;
  bool awakeLater;
};

class ObjectDisablerWake : public ::testing::TestWithParam<WakeCase> {};

TEST_P(ObjectDisablerWake, SleepsOnTheFirstFrameAndWakesOnceInOrder) {
  const WakeCase& c = GetParam();
  DormantRig d(c.startX);
  d.od->extended = c.extended;
  d.od->Enabled = c.enabledPreset;
  d.od->distance = c.presetDistance;
  d.r.step();
  EXPECT_EQ(d.od->distance, c.extended ? 120 : 100) << "the first frame sets the threshold";
  // Sleep comes first even for an enemy that starts inside the threshold: at x 50 the log holds
  // the full off list followed by the full on list, both from one frame.
  EXPECT_EQ(SwitchLog(), c.awakeAfterFirstFrame ? Concat(kOff, kOn) : kOff);
  EXPECT_EQ(d.od->Enabled, c.awakeAfterFirstFrame || c.enabledPreset);
  d.e->setLocalPosition({c.laterX, 0, 0});
  d.r.step();
  EXPECT_EQ(SwitchLog(), (c.awakeAfterFirstFrame || c.awakeLater) ? Concat(kOff, kOn) : kOff);
  // Going back out for three frames would show up as a second off list if the disabler could put
  // the enemy to sleep again. The middle then wakes the cases that have slept so far.
  d.e->setLocalPosition({c.startX, 0, 0});
  d.r.step(3);
  d.e->setLocalPosition({0, 0, 0});
  d.r.step(3);
  if (!c.enabledPreset) {
    EXPECT_TRUE(d.od->Enabled) << "near the middle at the latest";
    EXPECT_EQ(SwitchLog(), Concat(kOff, kOn)) << "woken once, never put back to sleep";
  } else {
    EXPECT_EQ(SwitchLog(), kOff) << "preset: never woken";
  }
  EXPECT_TRUE(d.gun->enabled()) << "guns are not part of the dormant set";
  EXPECT_TRUE(d.child->get<SpriteRenderer>()->enabled()) << "children are never touched";
}

// The comparison is strict: 99.9 wakes at threshold 100, while 100 itself does not. At 110 only
// the extended threshold of 120 wakes. The preset distance 50 would keep x 99 asleep, so waking
// there proves that the first frame replaced it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectDisablerWake,
    ::testing::Values(WakeCase{"farThenNear", false, false, 0, 150, false, 99.9f, true},
                      WakeCase{"exactlyAtThreshold", false, false, 0, 150, false, 100, false},
                      WakeCase{"startsBelowThreshold", false, false, 0, 50, true, 50, true},
                      WakeCase{"extendedWakesEarlier", true, false, 0, 150, false, 110, true},
                      WakeCase{"plainStillAsleepThere", false, false, 0, 150, false, 110, false},
                      WakeCase{"presetDistanceIsReplaced", false, false, 50, 150, false, 99, true},
                      WakeCase{"enabledPreset", false, true, 0, 150, false, 10, false}),
    [](const auto& i) { return std::string(i.param.name); });

// A sprite is the only switchable part here. The disabler must pass over the absent handlers,
// colliders and removers and still complete both the sleep and the wake.
TEST(ObjectDisabler, MissingPartsAreSkipped) {
  CombatRig r;
  Entity* e = r.w.create("Bare", r.canvas);
  e->rect();
  e->setLocalPosition({150, 0, 0});
  auto* sprite = e->add<SpriteRenderer>();
  auto* od = e->add<ObjectDisabler>();
  r.step();
  EXPECT_FALSE(sprite->enabled());
  e->setLocalPosition({20, 0, 0});
  r.step();
  EXPECT_TRUE(sprite->enabled());
  EXPECT_TRUE(od->Enabled);
}

// The remover is added before the disabler, yet it must be off before it can act on x 150.
// Position 90 lies between the two limits, below 100 and above 85, so waking leads straight to
// removal.
TEST(ObjectDisabler, DormantRightEdgeRemoverWaitsUntilWoken) {
  CombatRig r;
  Entity* e = r.w.create("Far", r.canvas);
  e->rect();
  e->setLocalPosition({150, 0, 0});  // far beyond the right-edge threshold of 85
  e->add<SelfDestruct2>();
  e->add<ObjectDisabler>();
  EntityRef alive = e;
  r.step(10);
  EXPECT_TRUE(alive);
  e->setLocalPosition({90, 0, 0});  // wakes, and is still right of 85
  r.step(2);
  EXPECT_FALSE(alive);
}

// ---- SelfDestruct, SelfDestruct2 ----

struct EdgeCase {
  const char* name;
  bool flag;  // extended, or checkGlobal
  float x;
  bool removed;
};

// The left limit is local x -95, or -120 when extended. The limit itself still counts as inside,
// and a removed entity takes its child with it.
class SelfDestructLeft : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SelfDestructLeft, RemovesStrictlyPastTheLeftEdge) {
  const EdgeCase& c = GetParam();
  CombatRig r;
  Entity* e = r.w.create("Passing", r.canvas);
  e->setLocalPosition({c.x, 30, 0});
  e->add<SelfDestruct>()->extended = c.flag;
  EntityRef self = e, child = r.w.create("Part", e);
  r.step();
  EXPECT_EQ(bool(self), !c.removed);
  EXPECT_EQ(bool(child), !c.removed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfDestructLeft,
                         ::testing::Values(EdgeCase{"atEdge", false, -95, false},
                                           EdgeCase{"justPast", false, -95.01f, true},
                                           EdgeCase{"farInside", false, 40, false},
                                           EdgeCase{"extendedKeepsIt", true, -100, false},
                                           EdgeCase{"extendedAtEdge", true, -120, false},
                                           EdgeCase{"extendedJustPast", true, -120.01f, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// The right limit is world x 12 with checkGlobal and anchored x 85 without it, again strict. Far
// to the left, at -150, nothing happens, since only one side is tested.
class SelfDestructRight : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SelfDestructRight, RemovesStrictlyPastTheRightEdge) {
  const EdgeCase& c = GetParam();
  CombatRig r;
  Entity* e = nullptr;
  if (c.flag) {
    e = r.w.create("Passing");  // a root: world x is its own x
    e->setPosition({c.x, 0, 0});
  } else {
    e = r.w.create("Passing", r.canvas);
    e->rect();
    e->setAnchoredPosition({c.x, 0});
  }
  e->add<SelfDestruct2>()->checkGlobal = c.flag;
  EntityRef self = e;
  r.step();
  EXPECT_EQ(bool(self), !c.removed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfDestructRight,
                         ::testing::Values(EdgeCase{"globalAtEdge", true, 12, false},
                                           EdgeCase{"globalJustPast", true, 12.01f, true},
                                           EdgeCase{"anchoredAtEdge", false, 85, false},
                                           EdgeCase{"anchoredJustPast", false, 85.01f, true},
                                           EdgeCase{"anchoredLeftSide", false, -150, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SelfDestruct2, EachTestReadsItsOwnUnits) {
  // Under the stage canvas anchored x 110 is world x 11: past 85, short of 12.
  for (bool global : {false, true}) {
    CombatRig r;
    Entity* e = r.w.create("Passing", r.canvas);
    e->rect();
    e->setAnchoredPosition({110, 0});
    e->add<SelfDestruct2>()->checkGlobal = global;
    // Both runs use the same place, so the flag alone decides the outcome: the entity survives
    // exactly when world units are read.
    EntityRef self = e;
    r.step();
    EXPECT_EQ(bool(self), global) << (global ? "world x 11 is inside" : "anchored 110 is past");
  }
}

// ---- DestroyifNoChild ----

TEST(DestroyifNoChild, EmptyFromTheStartGoesATenthOfASecondLater) {
  // The first 0.05 s frame finds no children and asks for removal 0.1 s later. The second is only
  // 0.05 s on, so the container still stands, and the next two carry it past the delay.
  CombatRig r;
  Entity* e = r.make("Container");
  e->add<DestroyifNoChild>();
  EntityRef box = e;
  r.step(1, 0.05f);
  r.step(1, 0.05f);
  EXPECT_TRUE(box) << "0.05 s after its first frame";
  r.step(2, 0.05f);
  EXPECT_FALSE(box) << "repeated requests do not push it back";
}

TEST(DestroyifNoChild, GoesOnceItsLastChildHasGone) {
  CombatRig r;
  Entity* e = r.make("Container");
  e->add<DestroyifNoChild>();
  EntityRef box = e;
  Entity* a = r.w.create("A", e);
  Entity* b = r.w.create("B", e);
  b->setActive(false);  // an inactive child still counts
  r.step(20, 0.05f);
  // Only the inactive child is left for the next 20 frames, a full second. That is far beyond the
  // 0.1 s delay, so surviving it proves that inactive children are counted.
  r.w.destroy(a);
  r.step(20, 0.05f);
  EXPECT_TRUE(box);
  r.w.destroy(b);
  r.step(1, 0.05f);  // b goes at the end of this frame
  r.step(1, 0.05f);  // first frame without children
  r.step(1, 0.05f);
  EXPECT_TRUE(box);
  r.step(2, 0.05f);
  EXPECT_FALSE(box);
}

// ---- AnimDestroy ----

TEST(AnimDestroy, PlainEffectGoesOnTheFrameItsTimerDropsBelowZero) {
  struct Case { float timer; int lastAliveFrame; };
  // Zero is not yet below zero: a timer of 1 falls by 0.25 per frame to exactly 0 on frame 4 and
  // goes on frame 5. With 0.3 it reads 0.05 after one frame and goes on the second.
  for (Case c : {Case{1, 4}, Case{0.3f, 1}, Case{0, 0}}) {
    CombatRig r;
    Entity* e = r.make("Boom");
    e->add<AnimDestroy>()->timer = c.timer;
    EntityRef fx = e;
    int frame = 0;
    // The cap of 20 frames turns an effect that never goes into a failed count instead of an
    // endless loop.
    while (fx && frame < 20) { r.step(1, 0.25f); ++frame; }
    EXPECT_EQ(frame, c.lastAliveFrame + 1) << "timer " << c.timer;
  }
}

TEST(AnimDestroy, SparkShrinksOneUnitPerFrameThenGoes) {
  struct Case { const char* name; float scale; float dt; std::vector<float> seen; };
  // The shrink is per frame and not per second, so both frame lengths give the same values. A step
  // from 5 or from 5.5 would end below 5, and the spark is removed instead.
  const Case cases[] = {{"fromTen", 10, 0.25f, {9, 8, 7, 6, 5}},
                        {"fromTenAtSixtyHertz", 10, 1 / 60.f, {9, 8, 7, 6, 5}},
                        {"belowSixGoesAtOnce", 5.5f, 0.25f, {}}};
  for (const Case& c : cases) {
    CombatRig r;
    Entity* e = r.make("Spark");
    e->setLocalScale({c.scale, c.scale, c.scale});
    // Held as a Ref because the component may go during a step, as in the 5.5 case. The loop below
    // must test it before reading the timer.
    Ref<AnimDestroy> ad = e->add<AnimDestroy>();
    ad->timer = 0.1f;
    ad->isBullCrash = true;
    EntityRef fx = e;
    while (ad && ad->timer >= 0) r.step(1, c.dt);  // through the living frames
    std::vector<float> seen;
    // Reads the scale before stepping. The loop above has already run the first shrinking frame,
    // so the first value seen is 9 and not 10.
    for (size_t i = 0; i < c.seen.size(); ++i) {
      ASSERT_TRUE(fx) << c.name;
      seen.push_back(fx->localScale().x);
      EXPECT_FLOAT_EQ(fx->localScale().z, fx->localScale().x) << "all three components";
      r.step(1, c.dt);
    }
    if (!c.seen.empty()) { EXPECT_EQ(seen, c.seen) << c.name; }
    EXPECT_FALSE(fx) << c.name;
  }
}

}  // namespace
}  // namespace nh::game
