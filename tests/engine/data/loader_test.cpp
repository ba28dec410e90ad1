// The scene and template loader: every broken file gives a line naming its file
// and the place (entity path and field); good files build what they say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/dump.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/ui/ui.h"

namespace nh {

// Has fields of many kinds for the fixtures to fill, plus a method for a button's click to call.
// The members created, targetAtCreate and pings are left out of describe, because the hook and
// Ping write them.
class DataProbe : public Behaviour {
 public:
  int count = 0;
  float speed = 1;
  bool flag = false;
  std::string label;
  Vec2 offset;
  Vec3 spot;
  Color tint;
  EntityRef target;
  Ref<DataProbe> peer;
  TemplateRef spawn;
  SpriteRef look;
  std::vector<int> list;
  bool created = false;
  // A snapshot taken in onCreate. Reading target after the load could not show whether it was
  // already resolved when the hook ran.
  Entity* targetAtCreate = nullptr;
  static void describe(Describe<DataProbe>& d) {
    d.field("count", &DataProbe::count).field("speed", &DataProbe::speed).field("flag", &DataProbe::flag)
        .field("label", &DataProbe::label).field("offset", &DataProbe::offset).field("spot", &DataProbe::spot)
        .field("tint", &DataProbe::tint).field("target", &DataProbe::target).field("peer", &DataProbe::peer)
        .field("spawn", &DataProbe::spawn).field("look", &DataProbe::look).field("list", &DataProbe::list)
        .method("Ping", &DataProbe::Ping);
  }
  int pings = 0;
  void Ping() { ++pings; }
  // References are resolved before any creation hook runs.
  void onCreate() override {
    created = true;
    targetAtCreate = target.get();
  }
};
NH_BEHAVIOUR(DataProbe);

namespace {

const std::string kRoot = std::string(NH_FIXTURES) + "/data";

// A world wired to the fixture folder, with its error lines collected. Members are destroyed in
// reverse order, so the world goes before the assets it was attached to.
struct Loader {
  Assets assets{{kRoot}};
  World w;
  std::vector<std::string> errors;
  Loader() {
    assets.attach(w);
    w.setFixedStep(true);
    w.errorSink = [this](const std::string& l) { errors.push_back(l); };
  }
  std::string all() const {
    std::string s;
    for (auto& e : errors) s += e + "\n";
    return s;
  }
  // Gives null both when the path finds no entity and when the entity has no DataProbe, so a test
  // asserts on the result before using it.
  DataProbe* probe(const std::string& path) {
    Entity* e = FindByNameOrPath(w, path);
    return e ? e->get<DataProbe>() : nullptr;
  }
};

// ---- broken files ----

struct BrokenCase {
  const char* scene;
  const char* file;                   // the file the line must name
  // Empty when naming the file is enough, as for NoSuchScene.
  std::vector<const char*> mentions;  // place, field and what is wrong, in this order on the line
};

class BrokenData : public ::testing::TestWithParam<BrokenCase> {};

// Runs each broken scene through a real load and through checkScene. Both must report the same
// place, and the load must leave no entity behind, not even the well-formed ones of that scene.
TEST_P(BrokenData, OneLineNamingFileAndPlace) {
  const BrokenCase& c = GetParam();
  // An ASSERT inside this lambda returns from the lambda alone, so the checks after the call still
  // run.
  auto check = [&](const std::vector<std::string>& lines, const char* how) {
    SCOPED_TRACE(how);
    ASSERT_FALSE(lines.empty());
    bool found = false;
    for (auto& line : lines) {
      // Holds for each reported line, also for those that do not match the case: a report never
      // spans several lines.
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
      size_t at = line.find(c.file);
      if (at == std::string::npos) continue;
      bool inOrder = true;
      for (const char* m : c.mentions) {
        size_t p = line.find(m, at);
        if (p == std::string::npos) { inOrder = false; break; }
        // The next search starts at this hit, not after it, so a mention may match at the same
        // spot as the one before. In BadOverrideChild, "Barrel" matches at the start of
        // "Barrel:DataProbe.count".
        at = p;
      }
      found |= inOrder;
    }
    std::string all;
    for (auto& l : lines) all += l + "\n";
    EXPECT_TRUE(found) << "wanted " << c.file << " then " << ::testing::PrintToString(c.mentions) << " in:\n" << all;
  };
  Loader l;
  EXPECT_FALSE(l.w.loadSceneNow(c.scene));
  check(l.errors, "loadSceneNow");
  EXPECT_EQ(l.w.entityCount(), 0u) << "a broken scene builds nothing";
  check(l.assets.checkScene(c.scene), "checkScene");
}

// The expected file is the one holding the mistake, which need not be the scene: TemplateBrokenRef
// loads a scene, but its line names templates/broken_ref.json and a path inside that template. An
// override, by contrast, is reported against the instance, as with T1/Gun in BadOverrideField. The
// scene name doubles as the test's name, so it has to be unique here.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenData,
    ::testing::Values(
        BrokenCase{"BadJson", "scenes/BadJson.json", {"line 3", "column"}},
        BrokenCase{"UnknownComponent", "scenes/UnknownComponent.json", {"Root/Child", "sprit", "unknown component"}},
        BrokenCase{"UnknownBehaviour", "scenes/UnknownBehaviour.json", {"Root", "behaviours[1]", "NoSuchBehaviour"}},
        BrokenCase{"UnknownField", "scenes/UnknownField.json", {"Root/Child", "DataProbe.cuont", "unknown field"}},
        BrokenCase{"WrongType", "scenes/WrongType.json", {"Root", "DataProbe.count", "expected int, got string"}},
        BrokenCase{"WrongVector", "scenes/WrongVector.json", {"Root", "DataProbe.offset", "string"}},
        BrokenCase{"UnresolvedRef", "scenes/UnresolvedRef.json", {"Root/Child", "DataProbe.target", "Root/Nowhere"}},
        BrokenCase{"WrongRefType", "scenes/WrongRefType.json", {"Root/Child", "DataProbe.peer", "Root/Plain"}},
        BrokenCase{"UnknownTemplate", "scenes/UnknownTemplate.json", {"Root", "template", "enemies/nope"}},
        BrokenCase{"TemplateNotAName", "scenes/TemplateNotAName.json", {"Root", "template", "../scenes/Rows"}},
        BrokenCase{"TemplateBrokenRef", "templates/broken_ref.json", {"BrokenRef/Inner", "DataProbe.target", "Nowhere"}},
        BrokenCase{"BadOverride", "scenes/BadOverride.json", {"T1", "DataProbe.count", "expected int"}},
        BrokenCase{"BadOverrideChild", "scenes/BadOverrideChild.json", {"T1", "Barrel:DataProbe.count", "Barrel"}},
        BrokenCase{"BadOverrideField", "scenes/BadOverrideField.json", {"T1/Gun", "DataProbe.cuont", "unknown field"}},
        BrokenCase{"BadRepeat", "scenes/BadRepeat.json", {"Root/Row", "repeat", "count"}},
        BrokenCase{"BadRepeatStep", "scenes/BadRepeatStep.json", {"Root/Row", "repeat.step", "string"}},
        BrokenCase{"UnknownEntityKey", "scenes/UnknownEntityKey.json", {"Root/Child", "positon", "unknown"}},
        BrokenCase{"MissingSprite", "scenes/MissingSprite.json", {"Root", "DataProbe.look", "nosuch"}},
        BrokenCase{"LayerOutOfRange", "scenes/LayerOutOfRange.json", {"Root/Child", "layer", "40"}},
        BrokenCase{"NoSuchScene", "scenes/NoSuchScene.json", {}}),
    [](const auto& i) { return std::string(i.param.scene); });

struct NameCase {
  const char* name;
  bool plainWord;
};

class SceneNames : public ::testing::TestWithParam<NameCase> {};

// A good name is tested against IsPlainWord alone. A bad one must also be refused by the load and
// by checkScene, each with exactly one line that gives the form of the name as the reason, not a
// file that could not be found.
TEST_P(SceneNames, OnlyPlainWordsReachTheSceneFolder) {
  const NameCase& c = GetParam();
  EXPECT_EQ(Assets::IsPlainWord(c.name), c.plainWord);
  if (c.plainWord) return;
  Loader l;
  EXPECT_FALSE(l.w.loadSceneNow(c.name));
  ASSERT_EQ(l.errors.size(), 1u) << l.all();
  EXPECT_NE(l.errors[0].find("not a plain word"), std::string::npos) << l.errors[0];
  // The name is searched for with its quotes, so "../x" has to appear whole and unaltered in the
  // message.
  EXPECT_NE(l.errors[0].find(std::string("\"") + c.name + "\""), std::string::npos) << l.errors[0];
  auto lines = l.assets.checkScene(c.name);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("not a plain word"), std::string::npos) << lines[0];
}

// Has no name generator, unlike the other suites, because values such as "../x" are not valid test
// names. The test framework numbers the cases instead.
INSTANTIATE_TEST_SUITE_P(Cases, SceneNames,
                         ::testing::Values(NameCase{"Rows", true}, NameCase{"Stage_2", true}, NameCase{"../x", false},
                                           NameCase{"a b", false}, NameCase{"", false}, NameCase{"scenes/Rows", false},
                                           NameCase{"Rows.json", false}, NameCase{"/etc/passwd", false},
                                           NameCase{"..", false}));

// ---- good files ----

TEST(Loader, RepeatCountsAndSteps) {
  Loader l;
  ASSERT_TRUE(l.w.loadSceneNow("Rows")) << l.all();
  Entity* canvas = l.w.find("Canvas");
  ASSERT_NE(canvas, nullptr);
  std::vector<Vec3> dots, drones;
  // A child that is not a Dot counts as a drone, so an unexpected child of the canvas would show
  // up as an extra position and fail the comparison of drones.
  for (Entity* c : canvas->children()) (c->name() == "Dot" ? dots : drones).push_back(c->localPosition());
  // The copies start at the entry's own position and add the step once per copy. Dots go 5, 15, 25
  // in x, a step of 10; drones go 4, 2, 0, -2 in y, a step of -2.
  EXPECT_EQ(dots, (std::vector<Vec3>{{5, 1, 0}, {15, 1, 0}, {25, 1, 0}}));
  EXPECT_EQ(drones, (std::vector<Vec3>{{0, 4, 0}, {0, 2, 0}, {0, 0, 0}, {0, -2, 0}}));
  EXPECT_EQ(l.w.findAllWithTag("Enemy").size(), 4u);
  for (Entity* d : l.w.findAllWithTag("Enemy")) EXPECT_EQ(d->get<DataProbe>()->count, 2);
  // Counted over the world, since find would return one entity even if the entry had been
  // repeated.
  size_t once = 0;
  l.w.forEach([&](Entity& e) { once += e.name() == "Once"; });
  EXPECT_EQ(once, 1u);
}

struct OverrideCase {
  const char* path;
  int count;
  const char* label;
  Vec3 position;
};

class TemplateOverrides : public ::testing::TestWithParam<OverrideCase> {};

// Loads the same scene for each row and checks one probe in it. T1 and T2 come from one template,
// so the rows of T2 show what T1 would hold without its overrides.
TEST_P(TemplateOverrides, InstanceFieldsOverrideTheTemplate) {
  const OverrideCase& c = GetParam();
  Loader l;
  ASSERT_TRUE(l.w.loadSceneNow("Overrides")) << l.all();
  DataProbe* p = l.probe(c.path);
  ASSERT_NE(p, nullptr) << c.path;
  EXPECT_EQ(p->count, c.count);
  EXPECT_EQ(p->label, c.label);
  // This is the position in the world, so a child's row includes its parent's place: Gun sits 2 to
  // the right of its turret, giving x = 1 + 2 = 3 under T1 and -1 + 2 = 1 under T2.
  EXPECT_EQ(p->entity().position(), c.position);
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateOverrides,
                         ::testing::Values(OverrideCase{"T1", 7, "", {1, 2, 0}},              // "Class.field"
                                           OverrideCase{"T1/Gun", 9, "left gun", {3, 2, 0}},  // "Child:Class.field"
                                           OverrideCase{"T2", 1, "", {-1, -2, 0}},            // template values
                                           OverrideCase{"T2/Gun", 0, "gun", {1, -2, 0}},
                                           OverrideCase{"Squad/Lead", 5, "", {0, 0, 0}}));  // nested instance

TEST(Loader, InstanceKeepsTemplatePropsUnlessOverridden) {
  Loader l;
  ASSERT_TRUE(l.w.loadSceneNow("Overrides")) << l.all();
  EXPECT_EQ(l.w.find("T1")->tag(), "Tower");
  EXPECT_EQ(l.w.find("T2")->tag(), "Untagged");
  EXPECT_EQ(l.w.find("Turret"), nullptr) << "instances take their own names";
}

// Each instance's relative references point into that instance, whether it was
// built by a scene, nested in another template, or instantiated at run time.
TEST(Loader, RelativeReferencesStayInsideTheirInstance) {
  Loader l;
  ASSERT_TRUE(l.w.loadSceneNow("Overrides")) << l.all();
  // Three turrets built by the scene, the last of them nested in the Squad template. The loop
  // below adds two more at run time, so one set of checks covers the three ways of building.
  std::vector<Entity*> turrets = {l.w.find("T1"), l.w.find("T2"), FindByNameOrPath(l.w, "Squad/Lead")};
  Entity* parent = l.w.create("Spawned");
  for (int i = 0; i < 2; ++i) turrets.push_back(l.w.instantiate(TemplateRef{"turret"}, {float(i), 5, 0}, 0, parent));
  ASSERT_TRUE(l.errors.empty()) << l.all();
  for (Entity* t : turrets) {
    ASSERT_NE(t, nullptr);
    SCOPED_TRACE(t->path());
    Entity* gun = t->findPath("Gun");
    ASSERT_NE(gun, nullptr);
    DataProbe* p = t->get<DataProbe>();
    // Each gun is looked up from its own turret. With five instances of the same template alive, a
    // reference resolved by name across the world could reach another turret's Gun and fail here.
    EXPECT_EQ(p->target.get(), gun);
    EXPECT_EQ(p->peer.get(), gun->get<DataProbe>());
    EXPECT_EQ(gun->get<DataProbe>()->target.get(), t) << "\".\" is the template's root";
    EXPECT_TRUE(p->created) << "creation hooks ran before instantiate returned";
    EXPECT_EQ(p->targetAtCreate, gun) << "references are in place before the creation hooks";
  }
  // Indices 0 to 2 are the loaded turrets, so 3 and 4 are the spawned ones, made with i = 0 and i
  // = 1.
  EXPECT_EQ(turrets[3]->position(), (Vec3{0, 5, 0}));
  EXPECT_EQ(turrets[4]->parent(), parent);

  // Radio belongs to the outer Squad template, yet its references reach into the nested turret:
  // the target is Lead's Gun and the peer is the probe on Lead itself.
  DataProbe* radio = l.probe("Squad/Radio");
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(radio->target.get(), FindByNameOrPath(l.w, "Squad/Lead/Gun"));
  EXPECT_EQ(radio->peer.get(), turrets[2]->get<DataProbe>());
}

// Watcher is an entity of the scene, so its references point at other instances, down to a child
// inside one. Its remaining fields cover values that are neither numbers nor references.
TEST(Loader, SceneReferencesAndValuesOfEveryKind) {
  Loader l;
  ASSERT_TRUE(l.w.loadSceneNow("Overrides")) << l.all();
  DataProbe* w = l.probe("Watcher");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->target.get(), FindByNameOrPath(l.w, "T2/Gun"));
  EXPECT_EQ(w->peer.get(), l.probe("T1"));
  // Template and sprite references keep the text they were given, so these two lines compare
  // names, not loaded objects.
  EXPECT_EQ(w->spawn.path, "enemies/drone");
  EXPECT_EQ(w->look.name, "dot");
  EXPECT_NEAR(w->tint.r, 1, 1e-6);
  EXPECT_NEAR(w->tint.g, 0, 1e-6);
  // An alpha of 128 out of 255 is about 0.502, which has no exact float form, so the channels are
  // compared with a tolerance.
  EXPECT_NEAR(w->tint.a, 128 / 255.f, 1e-6);
  EXPECT_EQ(w->spot, (Vec3{1, 2, 0}));
  EXPECT_EQ(w->list, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(w->flag);
  EXPECT_EQ(w->speed, 2);
}

// An instance's value replaces its template's whole, references and lists included:
// what the template parked for its own value must not land in the replacement (or
// in the storage the replacement freed).
struct ReplacedCase {
  const char* instance;
  std::vector<const char*> clicks;  // the targets of the button's list, in order
  const char* target;               // DataProbe.target and .peer on the instance's top ("" for none)
  const char* peer;
};

class ReplacedValues : public ::testing::TestWithParam<ReplacedCase> {};

// Compares the whole list and both references, so a leftover template entry fails the test just as
// a missing one does.
TEST_P(ReplacedValues, TheInstanceValueWinsWhole) {
  const ReplacedCase& c = GetParam();
  Loader l;
  ASSERT_TRUE(l.w.loadSceneNow("Replaced")) << l.all();
  Entity* top = l.w.find(c.instance);
  ASSERT_NE(top, nullptr);
  const Button* b = top->get<Button>();
  ASSERT_NE(b, nullptr);
  std::vector<std::string> got;
  // An entry without a target becomes "(none)", so it shows in the comparison with its position in
  // the list and is not dereferenced.
  for (auto& e : b->onClick) got.push_back(e.target ? e.target->name() : "(none)");
  EXPECT_EQ(got, std::vector<std::string>(c.clicks.begin(), c.clicks.end()));
  DataProbe* p = top->get<DataProbe>();
  EXPECT_EQ(p->target ? p->target->name() : "", c.target);
  EXPECT_EQ(p->peer ? p->peer->entity().name() : "", c.peer);
  // Each click reaches the entries' own targets.
  const_cast<Button*>(b)->fireClick();
  // Shows that each entry can really be called, beyond having the right target. The check is for
  // more than zero because a target may be listed twice, as Bell is in Longer.
  for (const char* name : c.clicks) EXPECT_GT(top->findPath(name)->get<DataProbe>()->pings, 0) << name;
}

// The cases differ in list length: Longer has four entries, Retargeted one, and Emptied none, with
// both of its references cleared as well.
INSTANTIATE_TEST_SUITE_P(Cases, ReplacedValues,
                         ::testing::Values(ReplacedCase{"Longer", {"Bell", "Horn", "Lamp", "Bell"}, "Lamp", "Lamp"},
                                           ReplacedCase{"ByComponent", {"Horn", "Bell", "Horn"}, "Lamp", "Lamp"},
                                           ReplacedCase{"Emptied", {}, "", ""},
                                           ReplacedCase{"Retargeted", {"Lamp"}, "Horn", "Bell"}),
                         [](const auto& i) { return std::string(i.param.instance); });

// Chains of templates without a cycle build up to the limits; one past them is an
// error saying which limit, not a guess at a cycle.
struct ChainCase {
  const char* name;
  // The number of template files, t0 up to t(length - 1).
  int length;
  bool asChild;       // each template holds the next as a child, else its top is an instance of it
  const char* error;  // nullptr: builds
};

class TemplateChains : public ::testing::TestWithParam<ChainCase> {};

// Writes a chain of templates and instantiates its head. With length 3, t0 refers to t1, t1 to t2,
// and t2 is a plain entity named Last.
TEST_P(TemplateChains, BuildUpToTheLimits) {
  const ChainCase& c = GetParam();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nh_chain_" + std::string(c.name));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "templates");
  for (int i = 0; i < c.length; ++i) {
    // Stays empty for the last file, which is how the body below knows to end the chain. For i = 0
    // and length 3 it is "t1" with its quotes, ready to be put into the JSON.
    std::string next = i + 1 < c.length ? "\"t" + std::to_string(i + 1) + "\"" : "";
    std::string body = next.empty() ? R"({"name": "Last"})"
                       : c.asChild  ? R"({"name": "T", "children": [{"template": )" + next + "}]}"
                                    : R"({"template": )" + next + "}";
    std::ofstream(dir / "templates" / ("t" + std::to_string(i) + ".json")) << body;
  }
  Assets assets{{dir, kRoot}};
  World w;
  assets.attach(w);
  std::vector<std::string> errors;
  w.errorSink = [&](const std::string& l) { errors.push_back(l); };
  Entity* e = w.instantiate(TemplateRef{"t0"});
  // Removed before the checks, because a failing ASSERT leaves the function at once and would
  // leave the folder behind.
  std::filesystem::remove_all(dir);
  if (!c.error) {
    ASSERT_NE(e, nullptr) << (errors.empty() ? "" : errors[0]);
    // The message is evaluated only when the expectation fails, and then errors has a first
    // element.
    EXPECT_TRUE(errors.empty()) << errors[0];
    // As children, each template adds one entity, so a chain of 64 gives 64. As tops, each
    // template is an instance of the next, so the whole chain is a single entity.
    EXPECT_EQ(w.entityCount(), c.asChild ? size_t(c.length) : 1u);
  } else {
    EXPECT_EQ(e, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_EQ(w.entityCount(), 0u) << "nothing of a refused template stays";
  }
}

// Two separate limits, each tried at 64, which builds, and at 65, which does not. The messages
// differ: a chain of children runs into the entity depth, a chain of tops into the template depth.
INSTANTIATE_TEST_SUITE_P(Cases, TemplateChains,
                         ::testing::Values(ChainCase{"ThirtyThreeChildren", 33, true, nullptr},
                                           ChainCase{"SixtyFourChildren", 64, true, nullptr},
                                           ChainCase{"SixtyFiveChildren", 65, true, "entities nest deeper than 64 levels"},
                                           ChainCase{"SixtyFourTops", 64, false, nullptr},
                                           ChainCase{"SixtyFiveTops", 65, false, "templates nest deeper than 64 levels"}),
                         [](const auto& i) { return std::string(i.param.name); });

// A failed instantiate gives null and one error line naming the template, and adds nothing to the
// world. No scene has been loaded here.
TEST(Loader, RunTimeInstantiateOfAMissingTemplateIsAnErrorLine) {
  Loader l;
  Entity* e = l.w.instantiate(TemplateRef{"enemies/nope"}, {0, 0, 0}, 0, nullptr);
  EXPECT_EQ(e, nullptr);
  ASSERT_EQ(l.errors.size(), 1u) << l.all();
  EXPECT_NE(l.errors[0].find("enemies/nope"), std::string::npos) << l.errors[0];
  EXPECT_EQ(l.w.entityCount(), 0u);
}

// Uses Assets without a world: document returns null and puts the reason in err, for a file that
// does not parse as well as for one that does not exist.
TEST(Loader, DocumentErrorsCarryLineAndColumn) {
  Assets a({kRoot});
  std::string err;
  EXPECT_EQ(a.document("scenes/BadJson.json", &err), nullptr);
  EXPECT_NE(err.find("BadJson.json"), std::string::npos) << err;
  EXPECT_NE(err.find("line 3, column"), std::string::npos) << err;
  EXPECT_EQ(a.document("scenes/Nope.json", &err), nullptr);
  // The same string is used for both calls. The name searched for is that of the second file, so
  // the first message cannot satisfy it.
  EXPECT_NE(err.find("scenes/Nope.json"), std::string::npos) << err;
}

}  // namespace
}  // namespace nh

namespace nh {
namespace {

TEST(Loader, RectWithoutAPositionSitsAtItsAnchor) {
  Loader l;
  ASSERT_TRUE(l.w.loadSceneNow("Unplaced")) << l.all();
  Entity* corner = l.w.find("Corner");
  Entity* label = l.w.find("Label");
  // The anchored position is measured from the anchor, the local position from the parent. A rect
  // without a position is therefore at zero in the first and usually not in the second.
  EXPECT_EQ(corner->anchoredPosition(), Vec2(0, 0));
  // The corner's pivot is the canvas's bottom-right corner.
  EXPECT_NEAR(corner->localPosition().x, 50.f * 16.f / 9.f, 1e-3);
  // The canvas is 100 high, so its bottom edge is 50 below the centre. At 16:9 its half width is
  // 50 * 16 / 9, about 88.889, hence the tolerance.
  EXPECT_NEAR(corner->localPosition().y, -50.f, 1e-3);
  // A label stretched over its parent is centred on it, not on the parent's corner.
  EXPECT_EQ(label->anchoredPosition(), Vec2(0, 0));
  // The parent's centre lies 10 to the left of and 5 above the parent's own origin, so the centred
  // label has these offsets although its anchored position is zero.
  EXPECT_NEAR(label->localPosition().x, -10.f, 1e-3);
  EXPECT_NEAR(label->localPosition().y, 5.f, 1e-3);
}

}  // namespace
}  // namespace nh
