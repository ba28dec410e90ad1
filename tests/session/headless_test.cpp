// The headless runner: the state dump's shape, and input scripts (bad ones are
// error lines, never a crash).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/core_test_support.h"
#include "engine/settings/settings_store.h"
#include "platform/headless/runner.h"
#include "program_run.h"

namespace nh::coretest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Expected values in these tests come from the small scenes in this fixture folder (Dump, Hop,
// Plain, Broken), not from the shipped game, so an edit to one of those scenes can break the
// numbers below.
const std::string kAssets = std::string(NH_FIXTURES) + "/headless";

// One scratch folder per test, named after the running test and removed with the object. It must
// be created inside a test body, because current_test_info() is null outside a running test.
struct TempFiles {
  fs::path dir;
  TempFiles() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their names, as in Cases/HeadlessCommandLine and
    // ExitCodesAndLines/Runs. Left in, they would split the name into nested folders, and the
    // destructor would remove only the innermost one.
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    dir = fs::temp_directory_path() / ("nh_headless_" + name);
    // A run that was killed never reached the destructor, so its files may still be here. Clearing
    // them first keeps an old end.json from passing for a new dump.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~TempFiles() { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to a runner that will open it.
    std::ofstream(dir / name, std::ios::binary) << text;
    return path(name);
  }
};

// A file that can't be opened records a failure and gives back a null value. A caller's at() on
// that value then throws, as does malformed text in parse, and the test framework reports either
// as a failed test.
json ReadJson(const std::string& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in.good()) << file;
  if (!in) return json();
  return json::parse(in);
}

AppOptions Options(int frames, const std::string& scene = "Dump") {
  AppOptions o;
  o.headless = true;
  o.frames = frames;
  o.dt = 0.25f;  // exact in binary: times compare exactly
  o.assetDir = kAssets;
  o.scene = scene;
  return o;
}

// Runs in-process with stderr captured.
struct HeadlessRun {
  int code = -1;
  std::string err;
  std::unique_ptr<HeadlessRunner> runner;
  // The order matters: statics and the hook log are global, so they are reset before the runner
  // exists, and the before callback can prepare the session, for instance its settings, before the
  // first frame. Only stderr written during run() is captured; output from the constructor or the
  // callback is not in err.
  explicit HeadlessRun(const AppOptions& o, const std::function<void(HeadlessRunner&)>& before = nullptr) {
    Registry::instance().restoreStatics();
    HookLog().clear();
    runner = std::make_unique<HeadlessRunner>(o);
    if (before) before(*runner);
    ::testing::internal::CaptureStderr();
    code = runner->run();
    err = ::testing::internal::GetCapturedStderr();
  }
  // The runner lives as long as this object, so a test can inspect the world after the run. The
  // statics are put back here as well, so that tests which don't use HeadlessRun also start from
  // the defaults.
  ~HeadlessRun() { Registry::instance().restoreStatics(); }
};

// Returns the first entity with that name, or null when there is none. The pointer refers into the
// dump passed in, so the dump must outlive it; that is why callers keep the parsed dump in a local
// variable.
const json* EntityNamed(const json& dump, const std::string& name) {
  for (auto& e : dump.at("entities"))
    if (e.at("name") == name) return &e;
  return nullptr;
}

// The ASSERT macros return from the function they stand in, which must therefore be void. A wrong
// shape ends only this comparison, and the calling test goes on to its next check.
void ExpectVec(const json& v, std::vector<float> want, const std::string& what) {
  ASSERT_TRUE(v.is_array()) << what << ": " << v;
  ASSERT_EQ(v.size(), want.size()) << what << ": " << v;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(v[i].get<float>(), want[i], 1e-3f) << what << "[" << i << "]";
}

TEST(HeadlessDump, TopLevelShape) {
  TempFiles t;
  AppOptions o = Options(5);
  o.dumpFile = t.path("end.json");
  // The value is set on the session before the run starts, so finding it in the dump shows that
  // the settings are taken from the live store.
  HeadlessRun r(o, [](HeadlessRunner& h) { h.session().settings().SetInt("Volume", 3); });
  ASSERT_EQ(r.code, 0) << r.err;
  json d = ReadJson(o.dumpFile);
  EXPECT_EQ(d.at("frame"), 5);
  // Five frames of 0.25 s make exactly 1.25, which is why a plain equality works on a
  // floating-point time.
  EXPECT_EQ(d.at("time"), 1.25);
  EXPECT_EQ(d.at("timeScale"), 1.0);
  EXPECT_EQ(d.at("scene"), "Dump");
  // This compares the whole object, so any further key in the settings would fail here, not just a
  // wrong Volume.
  EXPECT_EQ(d.at("settings"), json({{"Volume", 3}}));
  ASSERT_TRUE(d.at("statics").is_object());
  // The equal count together with the loop over the names catches a static missing from the dump
  // as well as one the registry doesn't know.
  EXPECT_EQ(d.at("statics").size(), Registry::instance().statics().size());
  for (auto& s : Registry::instance().statics()) EXPECT_TRUE(d.at("statics").contains(s.name)) << s.name;
  // Canvas, Label, Ship and Gun. Gun is inactive and still counted: the dump leaves out no entity
  // for being switched off.
  EXPECT_EQ(d.at("entities").size(), 4u);
}

struct EntityCase {
  const char* name;
  const char* parent;  // null for a root
  const char* tag;
  int layer;
  bool active, activeInHierarchy;
  std::vector<float> position, localPosition;
  std::vector<float> anchored;  // empty: the entity has no rect, so no anchoredPosition
  float rotation;
  std::vector<float> scale;
  // Compared in the order the dump gives them. Components are keys of a JSON object, which this
  // library iterates alphabetically, so a row with several must list them sorted; behaviours are
  // an array and keep the order in which they were written.
  std::vector<const char*> components;
  std::vector<const char*> behaviours;
};

class HeadlessDumpEntity : public ::testing::TestWithParam<EntityCase> {};

TEST_P(HeadlessDumpEntity, CarriesItsPlaceAndParts) {
  const EntityCase& c = GetParam();
  TempFiles t;
  AppOptions o = Options(2);
  o.dumpFile = t.path("end.json");
  HeadlessRun r(o);
  ASSERT_EQ(r.code, 0) << r.err;
  json d = ReadJson(o.dumpFile);
  const json* e = EntityNamed(d, c.name);
  ASSERT_NE(e, nullptr) << d.dump(1);
  for (const char* key : {"id", "name", "tag", "layer", "active", "activeInHierarchy", "parent", "position",
                          "localPosition", "rotation", "scale", "components", "behaviours"})
    EXPECT_TRUE(e->contains(key)) << key;
  // Checked in both directions: an entity without a rect must not have the key at all, rather than
  // carry a zero or null value.
  EXPECT_EQ(e->contains("anchoredPosition"), !c.anchored.empty());
  // The dump stores a parent as an id, not a name, so the parent is looked up by name in the same
  // dump and the two ids are compared.
  if (c.parent) {
    const json* p = EntityNamed(d, c.parent);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(e->at("parent"), p->at("id"));
  } else {
    EXPECT_TRUE(e->at("parent").is_null());
  }
  EXPECT_EQ(e->at("tag"), c.tag);
  EXPECT_EQ(e->at("layer"), c.layer);
  EXPECT_EQ(e->at("active"), c.active);
  EXPECT_EQ(e->at("activeInHierarchy"), c.activeInHierarchy);
  // World position against the parent's frame. Gun sits at local (1, 0) under Ship, which is at
  // (1, 2), turned 30 degrees and scaled by 2: x = 1 + 2 cos 30 = 2.732 and y = 2 + 2 sin 30 = 3.
  // Label has local x = -88.889 + 10 = -78.889, which the canvas scale of 0.1 turns into -7.8889.
  ExpectVec(e->at("position"), c.position, "position");
  ExpectVec(e->at("localPosition"), c.localPosition, "localPosition");
  if (!c.anchored.empty()) ExpectVec(e->at("anchoredPosition"), c.anchored, "anchoredPosition");
  EXPECT_NEAR(e->at("rotation").get<float>(), c.rotation, 1e-4f);
  // The scale is the entity's own and not multiplied down the hierarchy: Gun reads 1 although its
  // parent Ship is scaled by 2.
  ExpectVec(e->at("scale"), c.scale, "scale");
  std::vector<std::string> comps, behs;
  for (auto& [k, v] : e->at("components").items()) {
    comps.push_back(k);
    EXPECT_TRUE(v.contains("enabled")) << k;
  }
  for (auto& b : e->at("behaviours")) {
    behs.push_back(b.at("type"));
    EXPECT_TRUE(b.at("enabled").is_boolean());
    EXPECT_TRUE(b.at("fields").is_object());
  }
  // The expected names are turned into std::string first, since comparing const char* values would
  // compare addresses instead of text.
  EXPECT_EQ(comps, std::vector<std::string>(c.components.begin(), c.components.end()));
  EXPECT_EQ(behs, std::vector<std::string>(c.behaviours.begin(), c.behaviours.end()));
}

// Label: anchored (10, -5) from the canvas's top-left corner (177.78 x 100, scale 0.1).
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessDumpEntity,
    ::testing::Values(
        EntityCase{"Canvas", nullptr, "Canvas", 0, true, true, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, {0.1f, 0.1f, 1},
                   {"canvas"}, {}},
        EntityCase{"Label", "Canvas", "Untagged", 0, true, true, {-7.8889f, 4.5f, 0}, {-78.8889f, 45, 0}, {10, -5}, 0,
                   {1, 1, 1}, {"text"}, {}},
        EntityCase{"Ship", nullptr, "Player", 3, true, true, {1, 2, 0}, {1, 2, 0}, {}, 30, {2, 2, 1}, {}, {"CoreProbe"}},
        EntityCase{"Gun", "Ship", "Untagged", 0, false, false, {2.7320508f, 3, 0}, {1, 0, 0}, {}, 30, {1, 1, 1}, {}, {}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(HeadlessDump, BehaviourFieldsAndScriptedDumps) {
  TempFiles t;
  // The raw string is closed and reopened around each path to splice it in. The path goes into the
  // JSON without escaping, so it must contain no quotes or backslashes.
  std::string script = t.write("in.json", R"({"actions": [
    {"frame": 0, "dump": ")" + t.path("start.json") + R"("},
    {"frame": 2, "timeScale": 0.5},
    {"frame": 3, "dump": ")" + t.path("three.json") + R"("}
  ]})");
  // No dump file is set here, so both dumps come from the script alone. The run lasts one frame
  // longer than the last action, so a dump taken at the end instead of on frame 3 would show the
  // wrong frame number.
  AppOptions o = Options(4);
  o.inputFile = script;
  HeadlessRun r(o);
  ASSERT_EQ(r.code, 0) << r.err;
  json start = ReadJson(t.path("start.json"));
  EXPECT_EQ(start.at("frame"), 0) << "frame 0 is the loaded scene before any frame";
  json three = ReadJson(t.path("three.json"));
  EXPECT_EQ(three.at("frame"), 3);
  EXPECT_EQ(three.at("timeScale"), 0.5);
  // Set in frame 2's input phase, after that frame's time was taken: frame 3 runs at half speed.
  EXPECT_EQ(three.at("time"), 0.25 + 0.25 + 0.125);
  const json* ship = EntityNamed(three, "Ship");
  ASSERT_NE(ship, nullptr);
  const json& b = ship->at("behaviours").at(0);
  EXPECT_EQ(b.at("enabled"), true);
  EXPECT_EQ(b.at("fields").at("label"), "S");
  EXPECT_EQ(b.at("fields").at("count"), 0);
}

// ---- input scripts ----

struct ScriptCase {
  const char* name;
  const char* script;
  const char* mentions;  // besides the file name
};

class InputScriptErrors : public ::testing::TestWithParam<ScriptCase> {};

// The script is already parsed JSON when it reaches InputScript, so these rows cover wrong shapes
// and values; broken JSON syntax is covered by InputScriptFile below. Each row must yield exactly
// one error, so a single mistake may not set off follow-up messages.
TEST_P(InputScriptErrors, OneLineNamingTheAction) {
  const ScriptCase& c = GetParam();
  InputScript s;
  std::vector<std::string> errors;
  EXPECT_FALSE(s.parse(json::parse(c.script), "in.json", errors));
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(errors[0].rfind("in.json: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
}

// Indexes in the messages count from zero: NegativeFrame has a valid first action and must blame
// actions[1]. The 1e300 rows are valid JSON numbers that are far beyond what a float can hold, so
// they must be refused rather than converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptErrors,
    ::testing::Values(
        ScriptCase{"NotAnObject", R"([{"frame": 1, "back": true}])", "actions"},
        ScriptCase{"NoFrame", R"({"actions": [{"press": "Fire"}]})", "actions[0]: needs \"frame\""},
        ScriptCase{"NegativeFrame", R"({"actions": [{"frame": 1, "back": true}, {"frame": -1, "back": true}]})",
                   "actions[1]"},
        ScriptCase{"UnknownAction", R"({"actions": [{"frame": 1, "jump": "Fire"}]})", "actions[0]"},
        ScriptCase{"TwoActions", R"({"actions": [{"frame": 1, "press": "Fire", "release": "Fire"}]})", "exactly one"},
        ScriptCase{"UnknownKey", R"({"actions": [{"frame": 1, "press": "Fire", "hold": 3}]})", "hold"},
        ScriptCase{"PressNotAString", R"({"actions": [{"frame": 1, "press": 3}]})", "\"press\" must be a string"},
        ScriptCase{"AxesShape", R"({"actions": [{"frame": 1, "axes": [1]}]})", "\"axes\""},
        ScriptCase{"PointerPhase", R"({"actions": [{"frame": 1, "pointer": "tap", "at": [0, 0]}]})", "\"pointer\""},
        ScriptCase{"PointerWithoutPlace", R"({"actions": [{"frame": 1, "pointer": "down"}]})", "\"at\""},
        ScriptCase{"CallWithoutTarget", R"({"actions": [{"frame": 1, "call": "CoreProbe.Ping"}]})", "\"on\""},
        ScriptCase{"TimeScaleNotANumber", R"({"actions": [{"frame": 1, "timeScale": "slow"}]})", "\"timeScale\""},
        ScriptCase{"SetWithoutTarget", R"({"actions": [{"frame": 1, "set": {"CoreProbe.count": 1}}]})", "\"on\""},
        ScriptCase{"SetNotAnObject", R"({"actions": [{"frame": 1, "set": 3, "on": "Ship"}]})", "a set needs"},
        ScriptCase{"SetWithoutClass", R"({"actions": [{"frame": 1, "set": {"count": 1}, "on": "Ship"}]})", "a set needs"},
        ScriptCase{"SetAnObjectValue", R"({"actions": [{"frame": 1, "set": {"CoreProbe.count": {}}, "on": "Ship"}]})", "a set needs"},
        ScriptCase{"SceneNotAString", R"({"actions": [{"frame": 1, "back": true, "scene": 2}]})", "\"scene\" must be a string"},
        ScriptCase{"TimeScaleOutOfReach", R"({"actions": [{"frame": 1, "timeScale": 1e300}]})", "\"timeScale\""},
        ScriptCase{"FingerNotANumber", R"({"actions": [{"frame": 1, "pointer": "down", "id": "two", "at": [0, 0]}]})", "\"id\""},
        ScriptCase{"FingerOutOfRange", R"({"actions": [{"frame": 1, "pointer": "down", "id": 5000, "at": [0, 0]}]})", "\"id\""},
        ScriptCase{"PointerFarAway", R"({"actions": [{"frame": 1, "pointer": "down", "at": [1e300, 0]}]})", "\"at\""},
        ScriptCase{"NameWithANewline", R"({"actions": [{"frame": 1, "press": "Fire\nButton"}]})", "\"press\""},
        ScriptCase{"CallOnNothing", R"({"actions": [{"frame": 1, "call": "CoreProbe.Ping", "on": ""}]})", "\"on\""}),
    [](const auto& i) { return std::string(i.param.name); });

struct BadFileCase {
  const char* name;
  const char* content;  // null: the file does not exist
  const char* mentions;
};

class InputScriptFile : public ::testing::TestWithParam<BadFileCase> {};

// Unlike the parse tests above, this goes through a whole runner. An unusable script has to stop
// the run before the scene's behaviours receive any hook, which the empty hook log shows.
TEST_P(InputScriptFile, RunnerRefusesWithALineNotACrash) {
  const BadFileCase& c = GetParam();
  TempFiles t;
  AppOptions o = Options(3);
  // The missing file is named inside the folder that TempFiles has just emptied, so it can't exist
  // by accident.
  o.inputFile = c.content ? t.write("in.json", c.content) : t.path("missing.json");
  o.dumpFile = t.path("end.json");
  HeadlessRun r(o);
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find(o.inputFile), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  EXPECT_EQ(HookLog().size(), 0u) << "nothing ran: " << Joined(HookLog());
}

INSTANTIATE_TEST_SUITE_P(Cases, InputScriptFile,
                         ::testing::Values(BadFileCase{"Missing", nullptr, "cannot be read"},
                                           BadFileCase{"BadJson", "{\"actions\": [\n  {\"frame\": 1,,}\n]}", "line 2"},
                                           BadFileCase{"UnknownAction", R"({"actions": [{"frame": 1, "fly": 2}]})",
                                                       "actions[0]"}),
                         [](const auto& i) { return std::string(i.param.name); });

// Ping records the frame in which it is called. The target can be given as a bare name or as a
// path starting with a slash, and frame 4 is the last of the run, so an action on the final frame
// still has to be carried out.
TEST(InputScriptRun, CallRunsARegisteredMethodOnItsFrame) {
  TempFiles t;
  AppOptions o = Options(4);
  o.inputFile = t.write("in.json", R"({"actions": [
    {"frame": 2, "call": "CoreProbe.Ping", "on": "Ship"},
    {"frame": 4, "call": "CoreProbe.Ping", "on": "/Ship"}
  ]})");
  HeadlessRun r(o);
  ASSERT_EQ(r.code, 0) << r.err;
  Entity* ship = r.runner->session().world().find("Ship");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->get<CoreProbe>()->pingFrames, (std::vector<uint64_t>{2, 4}));
}

TEST(InputScriptRun, SetWritesPlainFieldsOnItsFrame) {
  TempFiles t;
  AppOptions o = Options(3);
  o.inputFile = t.write("in.json", R"({"actions": [
    {"frame": 2, "set": {"CoreProbe.count": 41, "CoreProbe.label": "Set"}, "on": "Ship"}
  ]})");
  HeadlessRun r(o);
  ASSERT_EQ(r.code, 0) << r.err;
  CoreProbe* p = r.runner->session().world().find("Ship")->get<CoreProbe>();
  EXPECT_EQ(p->count, 41);
  EXPECT_EQ(p->label, "Set");
}

// Scene-counted and plain actions that fall on one frame run in the order the script gives,
// whichever way they are looked up.
TEST(InputScriptRun, ActionsOfOneFrameRunInScriptOrder) {
  // Dump is the first scene, so its own frame count equals the run's and both kinds of action meet
  // on the same frames. On frame 2 the label goes from plain first to scene to plain last, and on
  // frame 3 the count goes from 3 to 4. The frame 0 action is listed last but runs in frame 1, so
  // its label is overwritten.
  TempFiles t;
  AppOptions o = Options(3);
  o.inputFile = t.write("in.json", R"({"actions": [
    {"frame": 2, "set": {"CoreProbe.label": "plain first"}, "on": "Ship"},
    {"frame": 2, "scene": "Dump", "set": {"CoreProbe.count": 1, "CoreProbe.label": "scene"}, "on": "Ship"},
    {"frame": 2, "set": {"CoreProbe.count": 2, "CoreProbe.label": "plain last"}, "on": "Ship"},
    {"frame": 3, "scene": "Dump", "set": {"CoreProbe.count": 3}, "on": "Ship"},
    {"frame": 3, "set": {"CoreProbe.count": 4}, "on": "Ship"},
    {"frame": 0, "set": {"CoreProbe.label": "frame 0 runs in frame 1"}, "on": "Ship"}
  ]})");
  HeadlessRun r(o);
  ASSERT_EQ(r.code, 0) << r.err;
  CoreProbe* p = r.runner->session().world().find("Ship")->get<CoreProbe>();
  EXPECT_EQ(p->label, "plain last");
  EXPECT_EQ(p->count, 4);
}

// Loads `next` on its `after`-th frame.
class SceneHopper : public Behaviour {
 public:
  std::string next;
  // Counts down by one per update. A scene that gives 3 asks for the load in its third update;
  // with the default 0 the first update already makes it -1, so the test for zero is missed and
  // nothing is loaded.
  int after = 0;
  // Registering both fields by name lets a scene supply their values.
  static void describe(Describe<SceneHopper>& d) { d.field("next", &SceneHopper::next).field("after", &SceneHopper::after); }
  void onUpdate() override {
    if (--after == 0) world().loadScene(next);
  }
};
NH_BEHAVIOUR(SceneHopper);

// Frames counted within a scene: the N-th frame since that scene was loaded.
TEST(InputScriptRun, SceneActionsCountFromTheScenesLoad) {
  // The run has 8 frames: Hop takes 1 to 3 and Dump takes 4 to 8. Frame 2 of Dump is therefore
  // frame 5 of the run, which is where the ping must land, and frame 3 of Hop is the one in which
  // the load is requested.
  TempFiles t;
  AppOptions o = Options(8, "Hop");
  o.inputFile = t.write("in.json", R"({"actions": [
    {"frame": 2, "scene": "Dump", "call": "CoreProbe.Ping", "on": "Ship"},
    {"frame": 0, "scene": "Dump", "dump": ")" + t.path("first.json") + R"("},
    {"frame": 3, "scene": "Hop", "dump": ")" + t.path("last.json") + R"("},
    {"frame": 9, "scene": "Dump", "call": "CoreProbe.Ping", "on": "Nobody"}
  ]})");
  HeadlessRun r(o);
  // Dump gets only five frames, so the action set for its ninth never comes due. Its target
  // doesn't exist, and the zero status shows that an action which isn't reached is not reported as
  // an error.
  ASSERT_EQ(r.code, 0) << r.err;
  Entity* ship = r.runner->session().world().find("Ship");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->get<CoreProbe>()->pingFrames, (std::vector<uint64_t>{5})) << "Hop ran frames 1-3, Dump from 4";
  // A scene's frame 0 action runs with that scene's first frame, here frame 4 of the run. Only a
  // plain frame 0 dump shows the state before any frame.
  EXPECT_EQ(ReadJson(t.path("first.json")).at("frame"), 4);
  json last = ReadJson(t.path("last.json"));
  EXPECT_EQ(last.at("frame"), 3);
  EXPECT_EQ(last.at("scene"), "Dump") << "written after the frame, once the load it asked for is done";
}

struct CallFailCase {
  const char* name;
  const char* call;
  const char* on;
  const char* mentions;
};

class InputScriptCallFails : public ::testing::TestWithParam<CallFailCase> {};

// These scripts are well formed, so the parser accepts them, and the fault shows only when the
// action looks for its target in frame 2. That is the difference from InputScriptFile, where
// nothing runs: here the run finishes, writes its dump and only then reports failure through its
// status.
TEST_P(InputScriptCallFails, ErrorLineAndTheRunGoesOn) {
  const CallFailCase& c = GetParam();
  TempFiles t;
  AppOptions o = Options(3);
  o.dumpFile = t.path("end.json");
  o.inputFile = t.write("in.json", std::string(R"({"actions": [{"frame": 2, "call": ")") + c.call + R"(", "on": ")" +
                                       c.on + R"("}]})");
  HeadlessRun r(o);
  EXPECT_EQ(r.code, 1) << "a script that could not be carried out fails the run";
  EXPECT_NE(r.err.find("frame 2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  EXPECT_EQ(ReadJson(o.dumpFile).at("frame"), 3) << "the run went on to the end";
}

// Canvas does exist but carries no behaviours, so NoComponent tests a different failure from
// NoEntity.
INSTANTIATE_TEST_SUITE_P(Cases, InputScriptCallFails,
                         ::testing::Values(CallFailCase{"NoEntity", "CoreProbe.Ping", "Nobody", "Nobody"},
                                           CallFailCase{"NoMethod", "CoreProbe.Jump", "Ship", "CoreProbe.Jump"},
                                           CallFailCase{"NoComponent", "CoreProbe.Ping", "Canvas", "Canvas"}),
                         [](const auto& i) { return std::string(i.param.name); });

struct SetFailCase {
  const char* name;
  // JSON text for the whole object, spliced into the script without quotes around it, unlike the
  // call and target names.
  const char* fields;
  const char* on;
  const char* mentions;
};

class InputScriptSetFails : public ::testing::TestWithParam<SetFailCase> {};

TEST_P(InputScriptSetFails, ErrorLineAndTheRunGoesOn) {
  const SetFailCase& c = GetParam();
  TempFiles t;
  AppOptions o = Options(3);
  o.dumpFile = t.path("end.json");
  o.inputFile = t.write("in.json", std::string(R"({"actions": [{"frame": 2, "set": )") + c.fields + R"(, "on": ")" +
                                       c.on + R"("}]})");
  HeadlessRun r(o);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("frame 2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  EXPECT_EQ(ReadJson(o.dumpFile).at("frame"), 3);
}

// The field name in NoField is misspelt on purpose. WrongType passes the parser, which accepts a
// string as a plain value; only at run time, when the field is known to be an int, can it be
// refused. An object as the value is already refused at parse time, as SetAnObjectValue shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptSetFails,
    ::testing::Values(SetFailCase{"NoEntity", R"({"CoreProbe.count": 1})", "Nobody", "Nobody"},
                      SetFailCase{"NoField", R"({"CoreProbe.cuont": 1})", "Ship", "CoreProbe.cuont"},
                      SetFailCase{"WrongType", R"({"CoreProbe.count": "many"})", "Ship", "expected int"},
                      SetFailCase{"NoComponent", R"({"CoreProbe.count": 1})", "Canvas", "Canvas"}),
    [](const auto& i) { return std::string(i.param.name); });

// The error has to name both the file and the offending entry in it, so that someone editing a
// scene can find the mistake.
TEST(HeadlessRunner, BrokenFirstSceneFailsWithLines) {
  HeadlessRun r(Options(2, "Broken"));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Broken.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nosuch"), std::string::npos) << r.err;
}

// ---- the program itself ----

using Proc = ProgramRun;

// The offscreen and dummy drivers let the program run on a machine without a display or sound
// device. Error output is merged into the normal output, since the callers search a single text.
// The arguments go to the shell as they are, so a caller has to quote any path that may contain
// spaces.
Proc RunBinary(const std::string& args) {
  return RunCommand(std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + NH_BINARY + "' " + args + " 2>&1");
}

struct CommandCase {
  const char* name;
  const char* args;  // after --headless --assets DIR
  int code;
  const char* mentions;
};

class HeadlessCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(HeadlessCommandLine, ExitCodesAndLines) {
  const CommandCase& c = GetParam();
  TempFiles t;
  // Both files are written for each row, whether or not it uses them. bad.json serves twice: as an
  // input script with an unknown action, and as an ad script in which the key actions is itself
  // unknown.
  t.write("bad.json", R"({"actions": [{"frame": 1, "wave": 1}]})");
  t.write("ads.json", R"({"rewarded": {"loads": ["fill"]}})");
  std::string args = std::string(c.args);
  // Rows can't know the folder's name in advance, so they write TMP/ and it is filled in here:
  // TMP/end.json becomes end.json inside this test's folder.
  for (std::string::size_type p; (p = args.find("TMP/")) != std::string::npos;) args.replace(p, 4, t.dir.string() + "/");
  Proc p = RunBinary("--headless --assets '" + kAssets + "' " + args);
  EXPECT_EQ(p.code, c.code) << p.out;
  EXPECT_NE(p.out.find(c.mentions), std::string::npos) << p.out;
  // A row that expects success must therefore ask for 3 frames and dump to TMP/end.json, or this
  // check fails even though the program did its work.
  if (c.code == 0) { EXPECT_EQ(ReadJson(t.path("end.json")).at("frame"), 3); }
}

// Most failing rows expect status 1, but combining --scene with --replay expects 108.
// RecordingUnwritable points into a folder that is never created, so the file can't be opened
// there, and BadSimSetting gives 2 where the range ends at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessCommandLine,
    ::testing::Values(CommandCase{"Runs", "--scene Plain --frames 3 --dump TMP/end.json", 0, ""},
                      CommandCase{"BadScript", "--scene Plain --frames 3 --input TMP/bad.json", 1, "actions[0]"},
                      CommandCase{"MissingScript", "--scene Plain --frames 3 --input TMP/none.json", 1, "cannot be read"},
                      CommandCase{"SceneNotAWord", "--scene ../Plain --frames 3", 1, "not a plain word"},
                      CommandCase{"BrokenScene", "--scene Broken --frames 3", 1, "unknown component"},
                      CommandCase{"ReplayBringsItsOwnScene", "--scene Plain --replay TMP/r.nhr", 108, "excludes"},
                      CommandCase{"NoSuchReplay", "--replay TMP/none.nhr", 1, "none.nhr: no such replay file"},
                      CommandCase{"RecordingUnwritable", "--scene Plain --frames 3 --record TMP/no/dir/r.nhr", 1,
                                  "r.nhr: cannot be written"},
                      CommandCase{"SimulatedAds", "--scene Plain --frames 3 --ads sim:fill=0.5,load=1.5 --dump TMP/end.json", 0, ""},
                      CommandCase{"ScriptedAds", "--scene Plain --frames 3 --ads script:TMP/ads.json --dump TMP/end.json", 0, ""},
                      CommandCase{"UnknownAdsMode", "--scene Plain --frames 3 --ads simulated", 1,
                                  "--ads simulated: expected sim, sim:KEY=VALUE,..., none or script:FILE"},
                      CommandCase{"BadSimSetting", "--scene Plain --frames 3 --ads sim:fill=2", 1, "fill: expected a number from 0 to 1"},
                      CommandCase{"MissingAdScript", "--scene Plain --frames 3 --ads script:TMP/none.json", 1,
                                  "none.json: cannot be read"},
                      CommandCase{"BrokenAdScript", "--scene Plain --frames 3 --ads script:TMP/bad.json", 1,
                                  "bad.json: \"actions\": unknown key (load, show, interstitial, rewarded, alt)"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh::coretest
