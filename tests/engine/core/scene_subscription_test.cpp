// The scene-loaded subscription: taken on enable, left on disable, delivered after the
// new scene's creation hooks to every owner still switched on.
#include <functional>

#include "engine/core/core_test_support.h"

namespace nh::coretest {
namespace {

// Checks who hears about a scene load, and when, through a behaviour that subscribes in onEnable
// and unsubscribes in onDisable. Its handler records the scene both in its own list and in the
// shared hook log, where the "sub:" lines can be ordered against creation hooks. The parameterized
// test loads Alpha, changes the owner's state, loads Beta and compares what was heard. Two further
// tests fix the order of delivery and the treatment of a subscription made during delivery.
class SubProbe : public Behaviour {
 public:
  std::vector<std::string> heard;
  bool leaveWhenHeard = false;  // disables itself inside the handler
  static void describe(Describe<SubProbe>& d) {}
  void onEnable() override {
    // Captures this, so the subscription must not outlast the component; onDisable ends it. The id
    // is overwritten on each enable, which is fine because the previous subscription was dropped
    // on disable.
    sub_ = world().subscribeSceneLoaded(*this, [this](const std::string& scene, World::LoadMode) {
      heard.push_back(scene);
      HookLog().push_back("sub:" + scene);
      // Switching off here runs onDisable, which unsubscribes while the notification is still
      // being delivered.
      if (leaveWhenHeard) setEnabled(false);
    });
  }
  void onDisable() override { world().unsubscribeSceneLoaded(sub_); }

 private:
  uint64_t sub_ = 0;
};
NH_BEHAVIOUR(SubProbe);

struct SubCase {
  const char* name;
  std::function<void(TestWorld&, Entity&, SubProbe&)> before;  // between the two loads
  std::vector<std::string> heard;
};

class SceneSubscription : public ::testing::TestWithParam<SubCase> {};

// A persistent owner is subscribed from its creation; Alpha then Beta is loaded.
TEST_P(SceneSubscription, FollowsTheOwnersSwitch) {
  const SubCase& c = GetParam();
  TestWorld t;
  // Counted before the owner exists, so the later check does not assume that a new world has no
  // subscribers.
  const size_t baseline = t.w.sceneLoadedSubscribers();
  Entity* e = t.w.create("Owner");
  // Without this the first load would remove the owner along with the other entities.
  e->markPersistent();
  SubProbe* p = e->add<SubProbe>();
  // The Destroyed case deletes the component, after which p dangles; the Ref then gives null.
  Ref<SubProbe> probe = p;
  t.w.loadScene("Alpha");
  t.step();
  c.before(t, *e, *p);
  t.w.loadScene("Beta");
  t.step();
  EXPECT_TRUE(t.errors.empty()) << Joined(t.errors);
  std::vector<std::string> heard;
  for (auto& line : HookLog())
    if (line.rfind("sub:", 0) == 0) heard.push_back(line.substr(4));
  EXPECT_EQ(heard, c.heard);
  SubProbe* q = probe.get();
  if (!q || !q->isActiveAndEnabled()) {
    EXPECT_EQ(t.w.sceneLoadedSubscribers(), baseline) << "left on disable";
  }
}

// LeavesInsideItsHandler sets its flag after Alpha, so Beta is still heard and the owner leaves
// during that delivery.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneSubscription,
    ::testing::Values(
        SubCase{"StaysOn", [](TestWorld&, Entity&, SubProbe&) {}, {"Alpha", "Beta"}},
        SubCase{"SwitchedOff", [](TestWorld&, Entity&, SubProbe& p) { p.setEnabled(false); }, {"Alpha"}},
        SubCase{"EntityDeactivated", [](TestWorld&, Entity& e, SubProbe&) { e.setActive(false); }, {"Alpha"}},
        SubCase{"OffAndOnAgainHearsOnce",
                [](TestWorld&, Entity&, SubProbe& p) {
                  p.setEnabled(false);
                  p.setEnabled(true);
                },
                {"Alpha", "Beta"}},
        SubCase{"Destroyed", [](TestWorld& t, Entity& e, SubProbe&) { t.w.destroy(&e); t.step(); }, {"Alpha"}},
        SubCase{"LeavesInsideItsHandler", [](TestWorld&, Entity&, SubProbe& p) { p.leaveWhenHeard = true; },
                {"Alpha", "Beta"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SceneSubscription, ComesAfterTheNewScenesCreationHooks) {
  TestWorld t;
  Entity* e = t.w.create("Owner");
  e->markPersistent();
  e->add<SubProbe>();
  t.w.loadScene("Beta");
  t.step();
  auto& log = HookLog();
  // Gives the log's size for a missing entry, hence the check that "sub:Beta" is present before
  // its position is used.
  auto at = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
  ASSERT_LT(at("sub:Beta"), ptrdiff_t(log.size()));
  EXPECT_LT(at("B1:create"), at("sub:Beta"));
  EXPECT_LT(at("B1:enable"), at("sub:Beta"));
}

// An owner created during a load's creation hooks hears that load; one that subscribes
// while the notification is being delivered waits for the next.
TEST(SceneSubscription, TakenDuringDeliveryWaitsForTheNextLoad) {
  TestWorld t;
  Entity* e = t.w.create("Owner");
  e->markPersistent();
  SubProbe* first = e->add<SubProbe>();
  SubProbe* late = nullptr;
  Entity* lateOwner = t.w.create("Late");
  lateOwner->markPersistent();
  uint64_t hook = t.w.subscribeSceneLoaded(*first, [&](const std::string&, World::LoadMode) {
    // Adding the component enables it, so it subscribes in the middle of delivery. The guard keeps
    // the Beta load from adding a second one, should the hook still be there.
    if (!late) late = lateOwner->add<SubProbe>();
  });
  t.w.loadScene("Alpha");
  t.step();
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(late->heard.empty());
  t.w.unsubscribeSceneLoaded(hook);
  t.w.loadScene("Beta");
  t.step();
  EXPECT_EQ(late->heard, std::vector<std::string>{"Beta"});
  EXPECT_EQ(first->heard, (std::vector<std::string>{"Alpha", "Beta"}));
}

}  // namespace
}  // namespace nh::coretest
