// Scene loads at the end of the frame: persistent entities stay, the rest go, the
// new scene's creation hooks run before the scene-loaded notification, and a
// broken scene leaves the current one in place.
#include <functional>

#include "engine/core/core_test_support.h"

namespace nh::coretest {
namespace {

// Alpha loaded, plus two roots made by code: one kept across loads, one not.
struct InAlpha {
  TestWorld t;
  // Handles rather than pointers, because the tests ask after a load which entities are gone, and
  // a gone one must read as empty.
  EntityRef music, alpha, alphaChild, kept, keptChild, loose;
  uint32_t musicId = 0;
  InAlpha() {
    // EXPECT rather than ASSERT: a fatal assertion returns from the function, which googletest
    // does not allow in a constructor.
    EXPECT_TRUE(t.w.loadSceneNow("Alpha")) << Joined(t.errors);
    music = t.w.find("Music");
    alpha = t.w.find("AlphaThing");
    alphaChild = t.w.find("AlphaChild");
    Entity* k = t.w.create("Kept");
    k->markPersistent();
    // Not marked persistent itself; it should survive through its parent.
    keptChild = t.w.create("KeptChild", k);
    kept = k;
    loose = t.w.create("Loose");
    musicId = music ? music->id() : 0;
    // Runs one frame and then empties the log, so that tests see just the hooks caused by their
    // own request.
    t.step();
    HookLog().clear();
  }
  size_t count(const std::string& name) {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    t.w.forEach([&](Entity& e) { n += e.name() == name; });
    return n;
  }
};

// Gives the first position, or -1 when the entry is absent; the tests use -1 to state that a hook
// did not run.
int IndexOf(const std::string& entry) {
  auto& log = HookLog();
  auto it = std::find(log.begin(), log.end(), entry);
  return it == log.end() ? -1 : int(it - log.begin());
}
int CountOf(const std::string& entry) { return int(std::count(HookLog().begin(), HookLog().end(), entry)); }

// A request must carry the load through to its end, stepping the frame itself if needed, since the
// checks follow at once.
struct RequestCase {
  const char* name;
  std::function<void(InAlpha&)> request;
};

class SceneLoad : public ::testing::TestWithParam<RequestCase> {};

TEST_P(SceneLoad, ReplacesAllButPersistentOnce) {
  InAlpha s;
  const int loadsBefore = s.t.w.sceneLoadCount();
  GetParam().request(s);
  EXPECT_TRUE(s.t.errors.empty()) << Joined(s.t.errors);
  EXPECT_EQ(s.t.w.sceneName(), "Beta");
  // One more load even when the request was made twice in the same frame.
  EXPECT_EQ(s.t.w.sceneLoadCount(), loadsBefore + 1);
  EXPECT_EQ(s.count("BetaThing"), 1u);
  EXPECT_EQ(CountOf("B1:create"), 1);

  // Persistent entities (from data and from code, children included) survive.
  ASSERT_TRUE(s.music);
  // The same id shows that the original entity stayed, rather than a new one of the same name.
  EXPECT_EQ(s.music->id(), s.musicId);
  EXPECT_TRUE(s.kept);
  EXPECT_TRUE(s.keptChild);
  EXPECT_FALSE(s.alpha);
  EXPECT_FALSE(s.alphaChild);
  EXPECT_FALSE(s.loose);
  EXPECT_EQ(s.t.w.find("AlphaThing"), nullptr);

  // The old scene goes before the new one is created; creation hooks come
  // before any scene-loaded notification.
  EXPECT_LT(IndexOf("A:destroy"), IndexOf("B1:create"));
  // Starts past the end of the log and is lowered to the earliest notification, so each creation
  // hook checked below must come before all three.
  int firstNotice = int(HookLog().size());
  for (const char* who : {"M", "B1", "B4"}) {
    EXPECT_EQ(CountOf(std::string(who) + ":sceneLoaded:Beta"), 1) << who;
    firstNotice = std::min(firstNotice, IndexOf(std::string(who) + ":sceneLoaded:Beta"));
  }
  for (const char* who : {"B1", "B2", "B4"}) EXPECT_LT(IndexOf(std::string(who) + ":create"), firstNotice) << who;
  EXPECT_LT(IndexOf("B1:enable"), firstNotice);
  // These must be absent. B2 is created, as checked above, but is neither enabled nor notified.
  for (const char* none : {"B2:sceneLoaded:Beta", "B3:sceneLoaded:Beta", "B3:create", "B2:enable", "A:sceneLoaded:Beta"})
    EXPECT_EQ(IndexOf(none), -1) << none;

  // The new scene runs normally afterwards.
  HookLog().clear();
  s.t.step();
  EXPECT_NE(IndexOf("B1:update"), -1) << Joined(HookLog());
  EXPECT_NE(IndexOf("M:update"), -1) << Joined(HookLog());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoad,
    ::testing::Values(RequestCase{"AtEndOfFrame",
                                  [](InAlpha& s) {
                                    s.t.w.loadScene("Beta");
                                    s.t.step();
                                  }},
                      RequestCase{"RequestedTwice",
                                  [](InAlpha& s) {
                                    s.t.w.loadScene("Beta");
                                    s.t.w.loadScene("Beta");
                                    s.t.step();
                                  }},
                      RequestCase{"RequestedByTwoBehaviours",
                                  [](InAlpha& s) {
                                    s.alpha->get<CoreProbe>()->loadOnUpdate = "Beta";
                                    s.music->get<CoreProbe>()->loadOnUpdate = "Beta";
                                    s.t.step();
                                    // Music survives the load, so its probe would ask for Beta
                                    // again in the step that the test runs afterwards. The probe
                                    // on alpha needs no such reset, because it goes with the old
                                    // scene.
                                    s.music->get<CoreProbe>()->loadOnUpdate.clear();
                                  }},
                      RequestCase{"Now", [](InAlpha& s) { EXPECT_TRUE(s.t.w.loadSceneNow("Beta")); }}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SceneLoad, PendingLoadHappensAtTheEndOfTheFrameOnly) {
  InAlpha s;
  s.t.w.loadScene("Beta");
  // Between the request and the step the new name is merely pending, and the old scene is
  // untouched.
  EXPECT_EQ(s.t.w.pendingScene(), "Beta");
  EXPECT_EQ(s.t.w.sceneName(), "Alpha");
  EXPECT_TRUE(s.alpha);
  s.t.step();
  EXPECT_EQ(s.t.w.pendingScene(), "");
  EXPECT_NE(IndexOf("A:update"), -1) << "the old scene still runs its last frame";
  EXPECT_LT(IndexOf("A:update"), IndexOf("A:destroy"));
}

struct BrokenCase {
  const char* scene;
  std::vector<const char*> mentions;  // in the error lines
};

class BrokenSceneLoad : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSceneLoad, ReportsAndKeepsTheCurrentScene) {
  const BrokenCase& c = GetParam();
  // Both ways of loading must fail alike, each in a fresh world, so that a failure remembered from
  // the first pass cannot affect the second.
  for (bool now : {false, true}) {
    SCOPED_TRACE(now ? "loadSceneNow" : "loadScene");
    InAlpha s;
    // Taken before the attempt: an equal count afterwards shows that no half-built entity was left
    // and none was removed.
    const size_t entities = s.t.w.entityCount();
    const int loads = s.t.w.sceneLoadCount();
    if (now) {
      EXPECT_FALSE(s.t.w.loadSceneNow(c.scene));
    } else {
      s.t.w.loadScene(c.scene);
      s.t.step();
    }
    ASSERT_FALSE(s.t.errors.empty());
    std::string all = Joined(s.t.errors);
    for (const char* m : c.mentions) EXPECT_NE(all.find(m), std::string::npos) << "no \"" << m << "\" in: " << all;
    EXPECT_EQ(s.t.w.sceneName(), "Alpha");
    EXPECT_EQ(s.t.w.sceneLoadCount(), loads);
    EXPECT_EQ(s.t.w.entityCount(), entities);
    EXPECT_TRUE(s.alpha);
    EXPECT_TRUE(s.alphaChild);
    EXPECT_TRUE(s.loose);
    EXPECT_EQ(IndexOf("A:destroy"), -1);
    EXPECT_EQ(IndexOf("X1:create"), -1) << "nothing of the broken scene ran";
    HookLog().clear();
    s.t.step();
    EXPECT_NE(IndexOf("A:update"), -1) << "the current scene keeps running";
    // Asked again, as a fade asks on every pass: nothing new is tried or said.
    EXPECT_TRUE(s.t.w.sceneLoadFailed(c.scene));
    const size_t said = s.t.errors.size();
    s.t.w.loadScene(c.scene);
    // A scene known to have failed is not even queued, so the step that follows adds no error
    // line.
    EXPECT_EQ(s.t.w.pendingScene(), "");
    s.t.step();
    EXPECT_EQ(s.t.errors.size(), said) << Joined(s.t.errors);
    // The failure is remembered by scene name and does not touch the scene that loaded.
    EXPECT_FALSE(s.t.w.sceneLoadFailed("Alpha"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSceneLoad,
    ::testing::Values(BrokenCase{"BrokenSyntax", {"BrokenSyntax.json", "line 3", "column"}},
                      BrokenCase{"BrokenField", {"BrokenField.json", "Second", "CoreProbe.lable", "unknown field"}},
                      BrokenCase{"BrokenRef", {"BrokenRef.json", "Holder", "CoreKinds.e", "AlphaThing"}},
                      BrokenCase{"BrokenTemplate", {"BrokenTemplate.json", "template", "missing"}},
                      BrokenCase{"NoSuchScene", {"NoSuchScene"}},
                      BrokenCase{"../Alpha", {"../Alpha", "not a plain word"}},
                      BrokenCase{"Al pha", {"Al pha", "not a plain word"}}),
    [](const auto& i) {
      std::string n;
      // Googletest accepts just letters, digits and underscores in these names, so "../Alpha"
      // becomes "___Alpha" and "Al pha" becomes "Al_pha". The cast is needed because isalnum is
      // undefined for negative char values.
      for (char ch : std::string(i.param.scene)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

}  // namespace
}  // namespace nh::coretest
