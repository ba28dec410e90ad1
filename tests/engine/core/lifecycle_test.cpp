// Hook order, destroys and delayed calls: the frame loop's promises to behaviours.
#include <functional>

#include "engine/core/core_test_support.h"

namespace nh {
// Registered here once; the other core tests use it too.
using coretest::CoreProbe;
// The using-declaration above lets the macro take the bare class name from inside namespace nh.
NH_BEHAVIOUR(CoreProbe);

// Draws one rectangle per GUI pass.
class CoreGuiProbe : public Behaviour {
 public:
  int draws = 0;
  static void describe(Describe<CoreGuiProbe>&) {}
  void onUpdate() override { coretest::HookLog().push_back("G:update"); }
  // One log entry and one rectangle per call, so GuiHook can compare the number of draw commands
  // with the log.
  void onGui(Gui& gui) override {
    ++draws;
    coretest::HookLog().push_back("G:gui");
    gui.drawRect({0, 0, 10, 10});
  }
};
NH_BEHAVIOUR(CoreGuiProbe);
}  // namespace nh

namespace nh::coretest {
namespace {

// ---- hook order ----

struct HookCase {
  const char* name;
  // Runs after TestWorld's constructor has emptied the log, so hooks fired while building the
  // scene lead the expected text, ahead of "#1".
  std::function<void(World&)> setup;         // before frame 1
  std::function<void(World&)> beforeFrame2;  // may be empty
  int frames;
  // The whole log joined with single spaces. Hooks fired between two frames stand at the end of
  // the earlier frame's section.
  const char* expected;
};

// Dereferences the result of find unchecked, so the entity must be active in the hierarchy, since
// find passes over inactive ones. Cases with an inactive entity go through roots() instead.
CoreProbe* ProbeOn(World& w, const char* entity) { return w.find(entity)->get<CoreProbe>(); }

class HookOrder : public ::testing::TestWithParam<HookCase> {};

TEST_P(HookOrder, RunsInContractOrder) {
  const HookCase& c = GetParam();
  TestWorld t;
  c.setup(t.w);
  for (int f = 1; f <= c.frames; ++f) {
    // Must run before step(), which writes the "#2" marker first. That is why
    // DeactivatedGetsNoHooks expects "A:disable" before "#2" and nothing after it.
    if (f == 2 && c.beforeFrame2) c.beforeFrame2(t.w);
    t.step();
  }
  EXPECT_EQ(Joined(HookLog()), c.expected);
}

// Create and enable fire at once when a probe is added to an active entity; start and update wait
// for a frame, with the starts ahead of the updates. A probe added during the start phase still
// joins that frame ("S:start B:create B:enable B:start S:update B:update"), while one added during
// the update phase gets its start in the next frame.
const HookCase kHookCases[] = {
    {"ActiveFromTheStart", [](World& w) { CoreProbe::AddTo(w.create("E"), "A"); }, nullptr, 2,
     "A:create A:enable #1 A:start A:update #2 A:update"},
    {"TwoOnOneEntityInCreationOrder",
     [](World& w) {
       Entity* e = w.create("E");
       CoreProbe::AddTo(e, "A");
       CoreProbe::AddTo(e, "B");
     },
     nullptr, 2, "A:create A:enable B:create B:enable #1 A:start B:start A:update B:update #2 A:update B:update"},
    {"CreationOrderAcrossEntities",
     [](World& w) {
       Entity* first = w.create("First");
       Entity* second = w.create("Second", first);  // a child, created later
       // The child gets its probe before the parent does, so B leading A in each phase shows that
       // the order follows the creation of the behaviours, not the hierarchy or the age of the
       // entities.
       CoreProbe::AddTo(second, "B");
       CoreProbe::AddTo(first, "A");
     },
     nullptr, 1, "B:create B:enable A:create A:enable #1 B:start A:start B:update A:update"},
    {"SwitchedOnLaterStartsThen",
     [](World& w) {
       Entity* e = w.create("E");
       e->setActive(false);
       // On an inactive entity, adding and disabling log nothing. Activation then yields
       // "A:create" without "A:enable", and enable comes when beforeFrame2 switches the probe on.
       CoreProbe::AddTo(e, "A")->setEnabled(false);
       e->setActive(true);  // created, but not enabled
     },
     [](World& w) { ProbeOn(w, "E")->setEnabled(true); }, 3, "A:create #1 A:enable #2 A:start A:update #3 A:update"},
    {"EntityActivatedLaterIsCreatedThen",
     [](World& w) {
       Entity* e = w.create("E");
       e->setActive(false);
       CoreProbe::AddTo(e, "A");
     },
     [](World& w) {
       // find("E") would return null here because E is inactive, so the case reaches it through
       // the root list.
       for (Entity* r : w.roots()) r->setActive(true);
     },
     2, "#1 A:create A:enable #2 A:start A:update"},
    {"ParentActivatedLaterCreatesChildren",
     [](World& w) {
       Entity* p = w.create("Parent");
       // Deactivated before the child exists, so the child is inactive through its parent while
       // its own flag stays on. Activating the parent alone is then enough to create and enable C.
       p->setActive(false);
       CoreProbe::AddTo(w.create("Child", p), "C");
     },
     [](World& w) { w.roots()[0]->setActive(true); }, 2, "#1 C:create C:enable #2 C:start C:update"},
    {"AddedDuringUpdateWaitsAFrame", [](World& w) { CoreProbe::AddTo(w.create("E"), "S")->spawnOnUpdate = "B"; },
     nullptr, 2, "S:create S:enable #1 S:start S:update B:create B:enable #2 B:start S:update B:update"},
    {"AddedDuringStartRunsThisFrame", [](World& w) { CoreProbe::AddTo(w.create("E"), "S")->spawnOnStart = "B"; },
     nullptr, 2, "S:create S:enable #1 S:start B:create B:enable B:start S:update B:update #2 S:update B:update"},
    {"DeactivatedGetsNoHooks", [](World& w) { CoreProbe::AddTo(w.create("E"), "A"); },
     [](World& w) { w.find("E")->setActive(false); }, 3, "A:create A:enable #1 A:start A:update A:disable #2 #3"},
    {"SwitchedOffAndOnStartsOnce", [](World& w) { CoreProbe::AddTo(w.create("E"), "A"); },
     [](World& w) {
       // Both switches are logged immediately as disable and enable. Start already ran in frame 1,
       // so frame 2 has an update and no second "A:start".
       ProbeOn(w, "E")->setEnabled(false);
       ProbeOn(w, "E")->setEnabled(true);
     },
     2, "A:create A:enable #1 A:start A:update A:disable A:enable #2 A:update"},
    {"SwitchedOffBeforeItsFirstFrameWaits",
     [](World& w) { CoreProbe::AddTo(w.create("E"), "A")->setEnabled(false); },
     [](World& w) { ProbeOn(w, "E")->setEnabled(true); }, 2, "A:create A:enable A:disable #1 A:enable #2 A:start A:update"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HookOrder, ::testing::ValuesIn(kHookCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- GUI hook ----

struct GuiCase {
  const char* name;
  std::function<void(Entity*, CoreGuiProbe*)> beforeFrame2;  // may be empty
  // Applied after the probe has been added, so the hooks this triggers are wiped with the log
  // before frame 1.
  bool activeAtStart, enabledAtStart;
  const char* expected;
};

class GuiHook : public ::testing::TestWithParam<GuiCase> {};

TEST_P(GuiHook, RunsAfterUpdateForLiveBehavioursOnly) {
  const GuiCase& c = GetParam();
  TestWorld t;
  Entity* e = t.w.create("E");
  CoreProbe::AddTo(e, "A");  // draws nothing: the pass skips it
  auto* g = e->add<CoreGuiProbe>();
  g->setEnabled(c.enabledAtStart);
  e->setActive(c.activeAtStart);
  HookLog().clear();
  for (int f = 1; f <= 3; ++f) {
    if (f == 2 && c.beforeFrame2) c.beforeFrame2(e, g);
    t.step();
    // The bool becomes 1 or 0: one rectangle if the frame ended with the GUI hook, otherwise none.
    // In SwitchedOffLater frame 2 ends with "A:update", so the expected count is 0 and the
    // rectangle of frame 1 must not linger. This relies on nothing being logged after "G:gui"
    // within a frame.
    EXPECT_EQ(t.w.gui().commands().size(), size_t(HookLog().back() == "G:gui")) << "frame " << f;
  }
  std::vector<std::string> gs;
  // Keeps the frame markers and the G lines and drops those of probe A, which would otherwise have
  // to appear in each expected text.
  for (auto& l : HookLog())
    if (l[0] == 'G' || l[0] == '#') gs.push_back(l);
  EXPECT_EQ(Joined(gs), c.expected);
}

const GuiCase kGuiCases[] = {
    {"Live", nullptr, true, true, "#1 G:update G:gui #2 G:update G:gui #3 G:update G:gui"},
    {"SwitchedOff", nullptr, true, false, "#1 #2 #3"},
    {"Inactive", nullptr, false, true, "#1 #2 #3"},
    {"SwitchedOffLater", [](Entity*, CoreGuiProbe* g) { g->setEnabled(false); }, true, true, "#1 G:update G:gui #2 #3"},
    {"ActivatedLater", [](Entity* e, CoreGuiProbe*) { e->setActive(true); }, false, true,
     "#1 #2 G:update G:gui #3 G:update G:gui"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GuiHook, ::testing::ValuesIn(kGuiCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- destroy ----

struct DestroyCase {
  const char* name;
  const char* victim;  // path below Root of the entity destroyed during the update phase ("" is Root)
  // Same index order as tree, labels, refs and probes in the test below.
  bool gone[3];        // Root, Root/Mid, Root/Mid/Leaf
};

class DestroyAtEndOfFrame : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(DestroyAtEndOfFrame, TakesTheSubtreeAndEmptiesRefs) {
  const DestroyCase& c = GetParam();
  TestWorld t;
  // Created first because updates follow creation order. The tree's probes therefore update after
  // the destroy request, which gives the "still updates" check its meaning.
  CoreProbe* killer = CoreProbe::AddTo(t.w.create("Killer"), "K");  // updates before the tree
  Entity* root = t.w.create("Root");
  Entity* mid = t.w.create("Mid", root);
  Entity* leaf = t.w.create("Leaf", mid);
  Entity* tree[3] = {root, mid, leaf};
  const char* labels[3] = {"R", "M", "L"};
  EntityRef refs[3];
  Ref<CoreProbe> probes[3];
  for (int i = 0; i < 3; ++i) {
    refs[i] = tree[i];
    probes[i] = CoreProbe::AddTo(tree[i], labels[i]);
  }
  t.step();  // everything started
  // Set between frames, so the request is made in the second step. An empty path yields Root
  // itself.
  killer->destroyOnUpdate = root->findPath(c.victim);
  // If the path matched nothing, no destroy would be requested and the checks below would fail for
  // a misleading reason.
  ASSERT_TRUE(killer->destroyOnUpdate);
  // Leaves just the frame of the destroy in the log, so has("update") cannot be satisfied by the
  // first frame.
  HookLog().clear();
  t.step();

  EXPECT_TRUE(killer->victimSeenAfterDestroy) << "destroy takes effect at the end of the frame";
  for (int i = 0; i < 3; ++i) {
    std::string l = labels[i];
    auto has = [&](const std::string& hook) {
      auto& log = HookLog();
      return std::find(log.begin(), log.end(), l + ":" + hook) != log.end();
    };
    EXPECT_TRUE(has("update")) << l << " still updates in the frame of the request";
    EXPECT_EQ(!refs[i], c.gone[i]) << l << " entity ref";
    EXPECT_EQ(!probes[i], c.gone[i]) << l << " behaviour ref";
    EXPECT_EQ(has("destroy"), c.gone[i]) << l << " destroy hook";
    EXPECT_EQ(has("disable"), c.gone[i]) << l << " disable hook";
  }
  // The leading 1 is Killer, which survives in all cases. For Middle the sum is 1 + 1 + 0 + 0 = 2:
  // Killer and Root.
  EXPECT_EQ(t.w.entityCount(), 1u + (c.gone[0] ? 0 : 1) + (c.gone[1] ? 0 : 1) + (c.gone[2] ? 0 : 1));
  EXPECT_EQ(t.w.find("Leaf") != nullptr, !c.gone[2]);
  // The raw pointer may be used only if its entity survived, hence the guard. A surviving parent
  // must also have dropped the destroyed child from its list: for Middle, Root has 0 children.
  if (!c.gone[0]) { EXPECT_EQ(root->children().size(), c.gone[1] ? 0u : 1u); }
  if (!c.gone[1]) { EXPECT_EQ(mid->children().size(), c.gone[2] ? 0u : 1u); }
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyAtEndOfFrame,
                         ::testing::Values(DestroyCase{"Root", "", {true, true, true}},
                                           DestroyCase{"Middle", "Mid", {false, true, true}},
                                           DestroyCase{"Leaf", "Mid/Leaf", {false, false, true}}),
                         [](const auto& i) { return std::string(i.param.name); });

// A plain TEST that does not use the fixture class of the same name; the parameterised cases are
// listed under the "Cases/" prefix.
TEST(DestroyAtEndOfFrame, NewEntityInTheFreedSlotDoesNotSatisfyOldRefs) {
  TestWorld t;
  Entity* old = t.w.create("Old");
  Ref<CoreProbe> oldProbe = CoreProbe::AddTo(old, "O");
  EntityRef oldRef = old;
  // Copied now because old dangles once the step below has carried out the destroy.
  const uint32_t slot = old->slot();
  t.w.destroy(old);
  t.step();
  Entity* fresh = t.w.create("Fresh");
  Ref<CoreProbe> freshProbe = CoreProbe::AddTo(fresh, "F");
  // Without reuse the old handles would be empty merely because their slot is vacant, and the
  // checks below would prove nothing about telling two occupants apart.
  ASSERT_EQ(fresh->slot(), slot) << "the test needs the slot to be reused";
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(oldRef.get(), nullptr);
  EXPECT_EQ(t.w.resolve(oldRef), nullptr);
  EXPECT_FALSE(oldProbe);
  EXPECT_EQ(oldProbe.entity(), nullptr);
  EXPECT_EQ(EntityRef(fresh).get(), fresh);
  EXPECT_EQ(freshProbe.get(), fresh->get<CoreProbe>());
  EXPECT_FALSE(EntityRef(fresh) == oldRef);
}

TEST(Handles, NameTheirOwnWorld) {
  World a, b;
  Entity* inA = a.create("A");
  Entity* inB = b.create("B");
  ASSERT_EQ(inA->slot(), inB->slot());
  // With slot and generation both equal, the world is what remains to tell the two handles apart.
  ASSERT_EQ(inA->generation(), inB->generation());
  EntityRef r = inA;
  EXPECT_EQ(r.get(), inA);
  b.step(1.0f / 60);
  EXPECT_EQ(r.get(), inA) << "stepping another world changes nothing";
  EXPECT_EQ(b.resolve(r), nullptr) << "another world's slot is not this one's";
  EXPECT_FALSE(r == EntityRef(inB));
}

// A handle's typed access is the entity's, and empty whenever the handle is.
TEST(Handles, TypedAccessIsNullSafe) {
  World w;
  Entity* parent = w.create("Parent");
  Entity* child = w.create("Child", parent);
  CoreProbe* probe = child->add<CoreProbe>();
  // Covers three situations: a handle to nothing, one to an entity without a probe, and one to the
  // entity that holds it.
  const EntityRef none, bare = parent, holder = child;
  EXPECT_EQ(none.get<CoreProbe>(), nullptr);
  EXPECT_EQ(none.getInChildren<CoreProbe>(), nullptr);
  EXPECT_EQ(bare.get<CoreProbe>(), nullptr) << "the entity has none";
  EXPECT_EQ(bare.getInChildren<CoreProbe>(), probe) << "its child has one";
  EXPECT_EQ(holder.get<CoreProbe>(), probe);
  child->setActive(false);
  EXPECT_EQ(bare.getInChildren<CoreProbe>(), nullptr) << "an inactive child is looked at only when asked";
  EXPECT_EQ(bare.getInChildren<CoreProbe>(true), probe);
  // From the next step on, child and probe dangle, so the last two checks go through handles
  // alone.
  w.destroy(child);
  w.step(1.0f / 60);
  EXPECT_EQ(holder.get<CoreProbe>(), nullptr) << "destroyed: the handle reads empty";
  EXPECT_EQ(bare.getInChildren<CoreProbe>(true), nullptr);
}

// Logs its phases; two kinds share one place in the order.
struct OrderLog {
  // One list shared by all OrderProbe instantiations and kept for the life of the process, so each
  // run has to clear it.
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
  }
};
// Different arguments make distinct types, which lets one world hold several of these systems, two
// of them with the same Place.
template <int Place, char Name>
struct OrderProbe : EngineSystem {
  explicit OrderProbe(World&) {}
  void inputPhase(World&) override { OrderLog::Calls().push_back(std::string(1, Name)); }
  int order() const override { return Place; }
};

TEST(SystemOrder, ByPlaceThenByCreationNeverByHashing) {
  // Returns a copy of the list, so clearing it in a later run does not affect an earlier result.
  auto run = [](bool xFirst) {
    World w;
    OrderLog::Calls().clear();
    w.system<OrderProbe<50, 'L'>>();  // late place, made first
    if (xFirst) { w.system<OrderProbe<5, 'X'>>(); w.system<OrderProbe<5, 'Y'>>(); }
    else { w.system<OrderProbe<5, 'Y'>>(); w.system<OrderProbe<5, 'X'>>(); }
    // Made last yet expected first, as -5 is the lowest place; L is made first and comes last at
    // 50.
    w.system<OrderProbe<-5, 'E'>>();
    w.step(1.0f / 60);
    return OrderLog::Calls();
  };
  // X and Y tie at place 5. Swapping their creation must swap them in the result, which an order
  // based on type identity would not do.
  EXPECT_EQ(run(true), (std::vector<std::string>{"E", "X", "Y", "L"}));
  EXPECT_EQ(run(false), (std::vector<std::string>{"E", "Y", "X", "L"}));
}

// ---- delayed destroy ----

struct TimedDestroyCase {
  const char* name;
  std::vector<float> delays;  // requests made before frame 1, in this order
  float timeScale;
  // Game time advances by 0.25 × timeScale per frame. At half speed that is 0.125, so a delay of
  // 0.5 is reached in frame 4; at full speed in frame 2.
  int goneAfterFrame;  // 0: still there after 12 frames
};

class DelayedDestroy : public ::testing::TestWithParam<TimedDestroyCase> {};

// Steps of 0.25 s keep game time exact.
TEST_P(DelayedDestroy, EarliestRequestWinsOnGameTime) {
  const TimedDestroyCase& c = GetParam();
  TestWorld t;
  Entity* e = t.w.create("Doomed");
  t.w.create("Child", e);
  EntityRef ref = e;
  t.w.setTimeScale(c.timeScale);
  // A later request can bring the destroy forward but not put it off: {1.5, 0.5} and {0.5, 1.5}
  // both end in frame 2. A delay of 0 takes effect at the end of frame 1.
  for (float d : c.delays) t.w.destroy(e, d);
  int gone = 0;
  // Stops at the first frame that finds the handle empty; gone stays 0 if that does not happen
  // within 12 frames, as in Paused.
  for (int f = 1; f <= 12 && !gone; ++f) {
    t.step(1, 0.25f);
    if (!ref) gone = f;
  }
  EXPECT_EQ(gone, c.goneAfterFrame);
  if (gone) { EXPECT_EQ(t.w.entityCount(), 0u) << "the subtree goes too"; }
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayedDestroy,
                         ::testing::Values(TimedDestroyCase{"One", {0.5f}, 1, 2},
                                           TimedDestroyCase{"LaterRequestEarlier", {1.5f, 0.5f}, 1, 2},
                                           TimedDestroyCase{"LaterRequestLater", {0.5f, 1.5f}, 1, 2},
                                           TimedDestroyCase{"ImmediateBeatsTimed", {1.5f, 0}, 1, 1},
                                           TimedDestroyCase{"HalfSpeed", {0.5f}, 0.5f, 4},
                                           TimedDestroyCase{"Paused", {0.5f}, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- delayed calls by name ----

struct InvokeCase {
  const char* name;
  std::vector<float> delays;  // Ping requests before frame 1
  float timeScale;
  bool cancel;
  // Values of the world's frame counter, which is 1 during the first step. Delays {1.0, 0.25} give
  // {1, 4}: calls run by due time, not by order of request.
  std::vector<uint64_t> pingFrames;
};

class DelayedCall : public ::testing::TestWithParam<InvokeCase> {};

TEST_P(DelayedCall, RunsOnGameTime) {
  const InvokeCase& c = GetParam();
  TestWorld t;
  CoreProbe* p = CoreProbe::AddTo(t.w.create("E"), "A");
  t.w.setTimeScale(c.timeScale);
  for (float d : c.delays) p->invoke("Ping", d);
  EXPECT_EQ(p->isInvoking("Ping"), !c.delays.empty());
  // A single cancel drops all pending calls of that name; the Cancelled case has two.
  if (c.cancel) p->cancelInvoke("Ping");
  // Twelve steps make 3 s of game time, or 1.5 s at half speed, which is past the longest delay
  // used with either scale.
  t.step(12, 0.25f);
  EXPECT_EQ(p->pingFrames, c.pingFrames);
  EXPECT_EQ(p->isInvoking("Ping"), c.timeScale == 0 && !c.delays.empty()) << "a paused call stays pending";
  EXPECT_TRUE(t.errors.empty()) << Joined(t.errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayedCall,
                         ::testing::Values(InvokeCase{"One", {0.5f}, 1, false, {2}},
                                           InvokeCase{"TwoInDueOrder", {1.0f, 0.25f}, 1, false, {1, 4}},
                                           InvokeCase{"HalfSpeed", {0.5f}, 0.5f, false, {4}},
                                           InvokeCase{"StopsAtTimeScaleZero", {0.5f}, 0, false, {}},
                                           InvokeCase{"Cancelled", {0.5f, 1.0f}, 1, true, {}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(DelayedCall, UnknownMethodIsAnErrorLineNotACrash) {
  TestWorld t;
  CoreProbe* p = CoreProbe::AddTo(t.w.create("E"), "A");
  p->invoke("NoSuchMethod", 0.25f);
  t.step(2, 0.25f);
  // The call is due in the first of the two frames, so exactly one line also shows that the
  // failure is not reported again in the next frame.
  ASSERT_EQ(t.errors.size(), 1u) << Joined(t.errors);
  EXPECT_NE(t.errors[0].find("NoSuchMethod"), std::string::npos) << t.errors[0];
  EXPECT_NE(t.errors[0].find("CoreProbe"), std::string::npos) << t.errors[0];
}

TEST(DelayedCall, DroppedWhenItsBehaviourIsDestroyed) {
  TestWorld t;
  CoreProbe* p = CoreProbe::AddTo(t.w.create("E"), "A");
  p->invoke("Ping", 0.5f);
  // Takes effect at the end of frame 1, before the call falls due in frame 2. Afterwards p
  // dangles, so the check reads the log rather than p->pingFrames.
  t.w.destroy(&p->entity());
  t.step(4, 0.25f);
  EXPECT_EQ(Joined(HookLog()).find("A:ping"), std::string::npos) << Joined(HookLog());
  // Dropping the call must be silent, unlike a call to an unknown method.
  EXPECT_TRUE(t.errors.empty()) << Joined(t.errors);
  EXPECT_EQ(t.w.entityCount(), 0u);
}

}  // namespace
}  // namespace nh::coretest
