// Root entries marked "ifAbsent": left out when a survivor of a scene load has their
// name, so a run keeps one of each; built as usual when a scene is loaded on its own.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/dump.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/asset_dir.h"

namespace nh {

// Counts its own creations and holds one entity reference and one component reference, so the
// tests can tell a kept object from a rebuilt one and see which object a path resolved to.
class KeptProbe : public Behaviour {
 public:
  EntityRef target;
  Ref<KeptProbe> peer;
  // Static, so the counts outlive a World. Rig's constructor clears them, which limits them to the
  // loads of the latest Rig.
  static inline std::map<std::string, int> creates;  // by entity path
  static void describe(Describe<KeptProbe>& d) { d.field("target", &KeptProbe::target).field("peer", &KeptProbe::peer); }
  void onCreate() override { ++creates[entity().path()]; }
};
NH_BEHAVIOUR(KeptProbe);

namespace {

using test::AssetDir;

// One test's asset files, loader, world and collected error lines. The member order matters: the
// constructor reads files.dir to make assets, so files has to be declared first.
struct Rig {
  AssetDir files;
  Assets assets;
  World w;
  std::vector<std::string> errors;
  Rig(const std::string& name, const std::map<std::string, std::string>& f) : files(name, f), assets({files.dir}) {
    assets.attach(w);
    w.setFixedStep(true);
    // The sink captures this, so a Rig has to stay where it was constructed. AssetDir's deleted
    // copy operations already keep a Rig from being copied or moved.
    w.errorSink = [this](const std::string& l) { errors.push_back(l); };
    KeptProbe::creates.clear();
  }
  std::string all() const {
    std::string s;
    for (auto& e : errors) s += e + "\n";
    return s;
  }
  // Counts by visiting the entities, because find returns a single entity and would hide a
  // duplicate. The comparison adds 0 or 1 for each one.
  size_t named(const std::string& n) const {
    size_t k = 0;
    w.forEach([&](Entity& e) { k += e.name() == n; });
    return k;
  }
};

// The run's kit: a template instance renamed by the scene, and a plain entity.
const char* kCam = R"({"name": "CamKit", "persistent": true, "behaviours": [{"type": "KeptProbe"}],
  "children": [{"name": "Fire", "behaviours": [{"type": "KeptProbe"}]}]})";
// Has no enclosing brackets because RunFiles splices it into the arrays of First and Second. The
// ControlCam entry does not say "persistent" itself; it gets that from the cam template.
const char* kKit = R"(
  {"template": "cam", "name": "ControlCam", "ifAbsent": true},
  {"name": "VarHandler", "persistent": true, "ifAbsent": true, "children": [{"name": "HUD", "children": [{"name": "Score"}]}]})";

// First and Second share the kit, so loading one after the other meets survivors. Ground is an
// ordinary entity that should go with First, and User's two fields point into the kit, one at an
// entity and one at a component.
std::map<std::string, std::string> RunFiles() {
  return {
      {"templates/cam.json", kCam},
      {"scenes/First.json", std::string("[") + kKit + R"(, {"name": "Ground"}])"},
      {"scenes/Second.json", std::string("[") + kKit + R"(,
        {"name": "User", "behaviours": [{"type": "KeptProbe", "fields": {"target": "VarHandler/HUD/Score", "peer": "/ControlCam/Fire"}}]},
        {"name": "Twin", "ifAbsent": false, "persistent": true}])"},
      // Its own VarHandler has a Lives label that the one kept from First lacks.
      {"scenes/Third.json", R"([
        {"name": "VarHandler", "persistent": true, "ifAbsent": true, "children": [{"name": "HUD", "children": [{"name": "Score"}, {"name": "Lives"}]}]},
        {"name": "Reader", "behaviours": [{"type": "KeptProbe", "fields": {"target": "VarHandler/HUD/Lives"}}]}])"},
  };
}

// Loads First, keeps pointers to its two persistent roots, then loads Second over it. Comparing
// against those pointers is what proves that the survivors were used, since a rebuilt entity would
// have the same name and path.
TEST(IfAbsent, ASurvivorStandsInForTheEntryAndTakesItsReferences) {
  Rig r("survivor", RunFiles());
  ASSERT_TRUE(r.w.loadSceneNow("First")) << r.all();
  Entity* cam = r.w.find("ControlCam");
  Entity* vars = r.w.find("VarHandler");
  ASSERT_NE(cam, nullptr);
  ASSERT_NE(vars, nullptr);
  EXPECT_EQ(KeptProbe::creates["ControlCam"], 1);
  vars->setActive(false);  // an inactive survivor counts as well

  ASSERT_TRUE(r.w.loadSceneNow("Second")) << r.all();
  EXPECT_EQ(r.named("ControlCam"), 1u);
  EXPECT_EQ(r.named("VarHandler"), 1u);
  EXPECT_EQ(r.w.find("ControlCam"), cam) << "the survivor itself, not a copy";
  EXPECT_EQ(FindByNameOrPath(r.w, "Ground"), nullptr) << "First's own entities are gone";
  // Building the entry and then discarding it would have raised this count to 2, even with a
  // single ControlCam left at the end.
  EXPECT_EQ(KeptProbe::creates["ControlCam"], 1) << "the left-out entry's hooks never ran";
  EXPECT_EQ(KeptProbe::creates["ControlCam/Fire"], 1);
  KeptProbe* user = r.w.find("User")->get<KeptProbe>();
  EXPECT_EQ(user->target.get(), vars->findPath("HUD/Score")) << "an entity path into the survivor";
  EXPECT_EQ(user->peer.get(), cam->findPath("Fire")->get<KeptProbe>()) << "a component path into the survivor";
  EXPECT_EQ(r.named("Twin"), 1u);

  // "ifAbsent": false builds whatever exists: a second Twin.
  ASSERT_TRUE(r.w.loadSceneNow("Second")) << r.all();
  // The first Twin is persistent, so it outlives the reload, and its entry is built once more: 1 +
  // 1 = 2. The kit's entries are still left out, so ControlCam stays at 1.
  EXPECT_EQ(r.named("Twin"), 2u);
  EXPECT_EQ(r.named("ControlCam"), 1u);
}

// Each Rig has a fresh World, so no survivor exists and references into "ifAbsent" entries have to
// resolve to the entities the scene builds itself.
TEST(IfAbsent, WithoutASurvivorTheEntryIsBuilt) {
  for (const char* scene : {"Second", "Third"}) {
    SCOPED_TRACE(scene);
    // The scene is part of the folder name, which keeps these folders apart from each other and
    // from the "alone" one below.
    Rig r(std::string("alone_") + scene, RunFiles());
    ASSERT_TRUE(r.w.loadSceneNow(scene)) << r.all();
    EXPECT_EQ(r.named("VarHandler"), 1u);
    EXPECT_TRUE(r.assets.checkScene(scene).empty());
  }
  Rig r("alone", RunFiles());
  ASSERT_TRUE(r.w.loadSceneNow("Second")) << r.all();
  Entity* cam = r.w.find("ControlCam");
  ASSERT_NE(cam, nullptr) << "the template instance under the scene's name";
  EXPECT_TRUE(cam->persistent());
  EXPECT_EQ(KeptProbe::creates["ControlCam"], 1);
  KeptProbe* user = r.w.find("User")->get<KeptProbe>();
  EXPECT_EQ(user->target.get(), FindByNameOrPath(r.w, "VarHandler/HUD/Score"));
  EXPECT_EQ(user->peer.get(), cam->findPath("Fire")->get<KeptProbe>());
  EXPECT_TRUE(r.assets.checkAll().empty());
}

// Third loads on its own, as the test above shows. After First, the kept VarHandler has HUD/Score
// but no HUD/Lives, so Reader's reference cannot be resolved and the whole load has to be refused.
TEST(IfAbsent, APathTheSurvivorLacksIsAnErrorLineAndTheSceneStays) {
  Rig r("lacks", RunFiles());
  ASSERT_TRUE(r.w.loadSceneNow("First")) << r.all();
  Entity* vars = r.w.find("VarHandler");
  EXPECT_FALSE(r.w.loadSceneNow("Third"));
  ASSERT_EQ(r.errors.size(), 1u) << r.all();
  const std::string& line = r.errors[0];
  size_t at = line.find("scenes/Third.json");
  for (const char* m : {"Reader", "KeptProbe.target", "\"VarHandler/HUD/Lives\""}) {
    // Each search starts at the previous hit, so the mentions must come in this order. This
    // assertion covers the hit before it, and the expectation after the loop covers the last one.
    ASSERT_NE(at, std::string::npos) << line;
    at = line.find(m, at);
  }
  EXPECT_NE(at, std::string::npos) << line;
  // A refused load must leave the current scene as it was: same name, same VarHandler, and the
  // non-persistent Ground still there.
  EXPECT_EQ(r.w.sceneName(), "First");
  EXPECT_EQ(r.w.find("Reader"), nullptr) << "a broken scene builds nothing";
  EXPECT_EQ(r.w.find("VarHandler"), vars);
  EXPECT_NE(r.w.find("Ground"), nullptr);
}

struct RefusedCase {
  const char* name;
  const char* scene;                  // the scene's entries
  const char* file;                   // the file the line names
  std::vector<const char*> mentions;  // in this order on the line, after the file
};

class IfAbsentRefused : public ::testing::TestWithParam<RefusedCase> {};

// Every case must be refused by a real load and by checkScene, with a line that names the same
// file and place in both.
TEST_P(IfAbsentRefused, OneLineNamingFileAndEntity) {
  // All cases get the same three templates. The top and holder templates contain a refused
  // "ifAbsent" themselves and come into play only when the case's scene names them.
  const RefusedCase& c = GetParam();
  Rig r(c.name, {{"templates/cam.json", kCam},
                 {"templates/top.json", R"({"name": "Top", "ifAbsent": true})"},
                 {"templates/holder.json", R"({"name": "Holder", "children": [{"name": "Kid", "ifAbsent": true}]})"},
                 {"scenes/S.json", c.scene}});
  auto check = [&](const std::vector<std::string>& lines, const char* how) {
    SCOPED_TRACE(how);
    // One matching line is enough, and other lines may stand beside it. Once a mention is missing,
    // at stays npos and that line no longer counts.
    bool found = false;
    std::string all;
    for (auto& line : lines) {
      all += line + "\n";
      size_t at = line.find(c.file);
      for (const char* m : c.mentions)
        if (at != std::string::npos) at = line.find(m, at);
      found |= at != std::string::npos;
    }
    EXPECT_TRUE(found) << "wanted " << c.file << " then " << ::testing::PrintToString(c.mentions) << " in:\n" << all;
  };
  EXPECT_FALSE(r.w.loadSceneNow("S"));
  check(r.errors, "loadSceneNow");
  EXPECT_EQ(r.w.entityCount(), 0u);
  check(r.assets.checkScene("S"), "checkScene");
}

// The file is the one that holds the faulty key: TemplateTop's scene is well formed, so its line
// names templates/top.json. InstanceChild's entry has no name of its own, so its path ends in the
// template's name, Root/CamKit.
INSTANTIATE_TEST_SUITE_P(
    Cases, IfAbsentRefused,
    ::testing::Values(
        RefusedCase{"Child", R"([{"name": "Root", "children": [{"name": "Kid", "ifAbsent": true}]}])", "scenes/S.json",
                    {"Root/Kid", "ifAbsent", "root entry"}},
        RefusedCase{"InstanceChild", R"([{"name": "Root", "children": [{"template": "cam", "ifAbsent": true}]}])",
                    "scenes/S.json", {"Root/CamKit", "ifAbsent", "root entry"}},
        RefusedCase{"TemplateTop", R"([{"template": "top"}])", "templates/top.json", {"Top", "ifAbsent", "not in a template"}},
        RefusedCase{"TemplateChild", R"([{"template": "holder"}])", "templates/holder.json",
                    {"Holder/Kid", "ifAbsent", "not in a template"}},
        RefusedCase{"Repeat", R"([{"name": "Row", "ifAbsent": true, "repeat": {"count": 2}}])", "scenes/S.json",
                    {"Row", "ifAbsent", "repeat"}},
        RefusedCase{"NotABool", R"([{"template": "cam", "ifAbsent": "yes"}])", "scenes/S.json",
                    {"CamKit", "ifAbsent", "expected bool, got string"}}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh
