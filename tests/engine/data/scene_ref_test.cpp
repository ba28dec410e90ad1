// Scene-name fields: a plain word naming a scene file, checked when the data loads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/asset_dir.h"
#include "engine/data/assets.h"

namespace nh {

// One described field is enough here, since the tests are about how a scene name is read and
// checked.
class SceneProbe : public Behaviour {
 public:
  SceneRef next;
  static void describe(Describe<SceneProbe>& d) { d.field("next", &SceneProbe::next); }
};
NH_BEHAVIOUR(SceneProbe);

namespace {

struct SceneRefCase {
  const char* name;
  // Pasted into the scene file as it is, so a string case brings its own quotes, while 3 and null
  // arrive as a JSON number and a JSON null.
  const char* value;                  // as JSON
  std::vector<const char*> mentions;  // on the one line after the file, in order; none: it loads
};

class SceneRefField : public ::testing::TestWithParam<SceneRefCase> {};

// The scene holds two probes: Probe takes the case's value, and Card always gets "Next" through an
// instance override. A refused case must therefore give exactly one line.
TEST_P(SceneRefField, LoadsAPlainWordWithASceneFileAndRefusesAnythingElse) {
  const SceneRefCase& c = GetParam();
  // Next is an empty scene that exists so that its name has a file to match.
  test::AssetDir files("sceneref_" + std::string(c.name),
                       {{"scenes/Next.json", "[]"},
                        {"templates/card.json", R"({"name": "Card", "behaviours": [{"type": "SceneProbe"}]})"},
                        {"scenes/S.json", std::string(R"([{"name": "Holder", "children": [
                           {"name": "Probe", "behaviours": [{"type": "SceneProbe", "fields": {"next": )") +
                                              c.value + R"(}}]},
                           {"template": "card", "fields": {"SceneProbe.next": "Next"}}]}])"}});
  Assets assets{{files.dir}};
  World w;
  assets.attach(w);
  std::vector<std::string> errors;
  w.errorSink = [&](const std::string& l) { errors.push_back(l); };
  const bool loaded = w.loadSceneNow("S");
  auto checked = assets.checkAll();  // what --check-data prints
  // A case without mentions is one that has to load, so it takes this branch and returns before
  // the checks for refusals.
  if (c.mentions.empty()) {
    ASSERT_TRUE(loaded) << ::testing::PrintToString(errors);
    EXPECT_TRUE(checked.empty()) << ::testing::PrintToString(checked);
    auto* p = w.find("Holder")->findPath("Probe")->get<SceneProbe>();
    EXPECT_EQ(p->next, "Next");
    // Binding to a string reference needs no cast, and this line stops compiling if that changes.
    const std::string& asText = p->next;  // a fade takes it as the name it is
    EXPECT_EQ(asText, "Next");
    EXPECT_EQ(Registry::instance().dumpFields(*p).at("next"), "Next");
    EXPECT_EQ(w.find("Holder")->findPath("Card")->get<SceneProbe>()->next, "Next") << "an instance override";
    return;
  }
  EXPECT_FALSE(loaded);
  EXPECT_EQ(w.entityCount(), 0u) << "a scene with a broken field builds nothing";
  // The load and the check of all data are held to the same result: one line, naming the scene
  // file first and then the mentions in order.
  for (auto* lines : {&errors, &checked}) {
    ASSERT_EQ(lines->size(), 1u) << ::testing::PrintToString(*lines);
    const std::string& line = lines->front();
    size_t at = line.find("scenes/S.json");
    for (const char* m : c.mentions)
      if (at != std::string::npos) at = line.find(m, at);
    EXPECT_NE(at, std::string::npos) << line;
  }
}

// NoSceneFile is a well-formed word without a file, while OutOfTheFolder leads to a file that
// exists and is refused for its form. The two get different messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneRefField,
    ::testing::Values(SceneRefCase{"Good", R"("Next")", {}},
                      SceneRefCase{"NoSceneFile", R"("Nowhere")", {"Holder/Probe", "SceneProbe.next", "no scene named \"Nowhere\""}},
                      SceneRefCase{"Spaced", R"("Next 2")", {"Holder/Probe", "SceneProbe.next", "\"Next 2\" is not a scene name"}},
                      SceneRefCase{"OutOfTheFolder", R"("../scenes/Next")", {"SceneProbe.next", "not a scene name"}},
                      SceneRefCase{"Empty", R"("")", {"SceneProbe.next", "\"\" is not a scene name"}},
                      SceneRefCase{"Number", "3", {"SceneProbe.next", "expected a scene name, got"}},
                      SceneRefCase{"Null", "null", {"SceneProbe.next", "expected a scene name, got null"}}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nh
