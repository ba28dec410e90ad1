/*
 * Checks the HUD work of Variables, its objective flags, and how persistent objects come through
 * scene changes. The HUD tests load small scenes, write the static values and step once so that
 * the icons and the label catch up. The scene tests load a second scene and check that the first
 * HUD and controls remain while the newcomers remove themselves. The last test walks the reflected
 * fields of every persistent entity and compares their references before and after each load.
 */
#include "game/state/Variables.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ui/ui.h"
#include "game/game_test_support.h"

namespace nh::game {
namespace {

using testing::GameWorld;

struct IconCase {
  int lives;
  // The icons' state before the frame matters, since some values of Lives leave icons untouched.
  bool before[3];
  bool after[3];
};

class VariablesIcons : public ::testing::TestWithParam<IconCase> {};

TEST_P(VariablesIcons, ShowIconsForReserveShips) {
  const IconCase& c = GetParam();
  GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("HudA")) << ::testing::PrintToString(g.errors());
  Entity* icons[3] = {g.w.find("Life1"), g.w.find("Life2"), g.w.find("Life3")};
  for (int i = 0; i < 3; ++i) icons[i]->setActive(c.before[i]);
  Variables::Lives = c.lives;
  g.step();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(icons[i]->activeSelf(), c.after[i]) << "icon " << i + 1;
}

// Values 1 to 3 set all three icons: 2 shows the first two and hides the third. For 4 and -1
// nothing is written, so the mixed patterns come out as they went in.
INSTANTIATE_TEST_SUITE_P(Lives, VariablesIcons,
                         ::testing::Values(IconCase{3, {false, false, false}, {true, true, true}},
                                           IconCase{2, {true, true, true}, {true, true, false}},
                                           IconCase{1, {true, true, true}, {true, false, false}},
                                           // 0 hides only the first; the others stay as they were
                                           IconCase{0, {true, true, true}, {false, true, true}},
                                           IconCase{4, {true, false, true}, {true, false, true}},
                                           IconCase{-1, {false, true, false}, {false, true, false}}));

TEST(Variables, ScoreLabelIsRewrittenEveryFrame) {
  GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("HudA"));
  Text* label = g.w.find("Score")->get<Text>();
  for (int score : {0, 1234567, -5}) {
    Variables::Score = score;
    // Spoiling the text first proves that it is written in each frame, not only when the score
    // changes.
    label->text = "tampered";
    g.step();
    EXPECT_EQ(label->text, "Score : " + std::to_string(score));
  }
}

TEST(Variables, LaterSceneKeepsTheFirstHudAndControls) {
  GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("HudA"));
  // These raw pointers stay usable over the load because both entities are persistent; comparing
  // them shows that the old objects were kept rather than replaced by equals.
  Entity* firstHud = g.w.find("VarHandler");
  Entity* firstControls = g.w.find("ControlCam");
  g.step();
  ASSERT_TRUE(g.w.loadSceneNow("HudB"));
  // The newcomers remove themselves during this frame, so the counts are taken after it.
  g.step();
  EXPECT_EQ(g.w.findAllOfType<Variables>().size(), 1u);
  EXPECT_EQ(g.w.find("VarHandler"), firstHud);
  ASSERT_EQ(g.w.findAllWithTag("controlcam").size(), 1u);
  EXPECT_EQ(g.w.findWithTag("controlcam"), firstControls);
  EXPECT_TRUE(firstHud->persistent());
  EXPECT_TRUE(firstControls->persistent());
  EXPECT_EQ(g.w.find("Marker")->tag(), "B");  // the rest of the new scene arrived
}

TEST(Variables, NewcomerRemovesOnlyItselfWhenNoSecondControls) {
  GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("HudA"));
  g.step();
  ASSERT_TRUE(g.w.loadSceneNow("HudNoControls"));
  g.step();
  EXPECT_EQ(g.w.findAllOfType<Variables>().size(), 1u);
  // The newcomer's "ControlCam" is not tagged controlcam, so it stays.
  EXPECT_EQ(g.w.findAllWithTag("other").size(), 1u);
  EXPECT_EQ(g.w.findAllWithTag("controlcam").size(), 1u);
}

TEST(Variables, ResetObjectiveBoolsClearsOnlyTheFlags) {
  GameWorld g;
  // Indices 1 to 9 all have a flag and can be dereferenced; 0 and 10 give null, as checked at the
  // end.
  for (int i = 1; i <= 9; ++i) *Variables::ObjFlag(i) = true;
  Variables::Lives = 2;
  Variables::Score = 77;
  Variables::continues = 1;
  Variables::Bombs = 5;
  Variables::ResetObjectiveBools();
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(*Variables::ObjFlag(i)) << i;
  EXPECT_EQ(Variables::Lives, 2);
  EXPECT_EQ(Variables::Score, 77);
  EXPECT_EQ(Variables::continues, 1);
  EXPECT_EQ(Variables::Bombs, 5);
  EXPECT_EQ(Variables::ObjFlag(0), nullptr);
  EXPECT_EQ(Variables::ObjFlag(10), nullptr);
}

// Whatever a persistent entity points at must come through a scene change with it: a
// reference into the scene left behind reads empty for the rest of the run.
TEST(PersistentEntities, KeepEveryReferenceThroughAStageChange) {
  GameWorld g;
  ASSERT_TRUE(g.w.loadSceneNow("Stage1")) << ::testing::PrintToString(g.errors());
  g.step();
  // "path Class.field[#]" -> the referenced entity's path (null when empty).
  auto refs = [&] {
    std::map<std::string, json> out;
    g.w.forEach([&](Entity& e) {
      // Persistence is read from the root, so children of a persistent entity are included.
      if (!e.root()->persistent()) return;
      for (const auto& c : e.components()) {
        const TypeInfo* t = c->typeInfo();
        if (!t || c->isDestroyed()) continue;
        for (const FieldInfo& f : t->fields) {
          const std::string key = e.path() + " " + t->name + "." + f.name;
          if (f.kind == FieldKind::Entity || f.kind == FieldKind::Component) out[key] = f.dump(*c);
          if (f.kind == FieldKind::Events) {
            // An events field holds a list, so each entry gets its own key with its index and can
            // be missed or changed on its own.
            const json events = f.dump(*c);
            for (size_t i = 0; i < events.size(); ++i) out[key + "#" + std::to_string(i)] = events[i]["target"];
          }
        }
      }
    });
    return out;
  };
  const auto before = refs();
  size_t set = 0;
  for (const auto& [key, target] : before) set += target.is_null() ? 0 : 1;
  // Without this check the comparison below would pass on an empty set of references.
  ASSERT_GE(set, 5u) << "the HUD, the guns and the controls point at things";
  for (const char* next : {"Stage1", "BareStage"}) {
    g.w.loadScene(next);
    // Two frames let the load take place and the new scene's HUD copy go, as its entities could
    // share paths with the first one's.
    g.step(2);
    ASSERT_EQ(g.w.sceneName(), next);
    const auto after = refs();
    // The snapshot from the first Stage1 is used for both loads, so a reference lost in the first
    // change cannot become the new normal. Targets are compared by path, not by identity.
    for (const auto& [key, target] : before) {
      // The music is each stage's own; the pause screen looks it up again in every scene.
      if (target.is_null() || key.ends_with(" PauseScript.BGM")) continue;
      auto it = after.find(key);
      ASSERT_NE(it, after.end()) << key << " went with " << next;
      EXPECT_EQ(it->second, target) << key << " after loading " << next;
    }
  }
}

}  // namespace
}  // namespace nh::game
