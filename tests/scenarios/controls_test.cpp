// The on-screen controls through the game binary: the special weapon stays in sight
// while keys hide the touch controls, and the control lock hides the controls on every
// screen where they do nothing (pause, results, intro card, continue screen), with the
// special button locked there even with bombs in stock.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

using json = nlohmann::json;

// A child of parent by name, active or not.
const json* Child(const json& dump, const json* parent, const std::string& name) {
  if (!parent) return nullptr;
  for (auto& e : dump["entities"])
    if (e["name"] == name && e["parent"] == (*parent)["id"]) return &e;
  return nullptr;
}
const json* At(const json& dump, const std::vector<std::string>& path) {
  const json* e = ActiveNamed(dump, path[0]);
  for (size_t i = 1; i < path.size(); ++i) e = Child(dump, e, path[i]);
  return e;
}
json Controls(const json& dump) {
  const json* c = ActiveNamed(dump, "ControlCam");
  return c ? (*c)["components"]["touchControls"] : json();
}
bool SpecialInteractable(const json& dump) {
  const json* b = At(dump, {"ControlCam", "SpecialButton"});
  return b && (*b)["components"]["button"]["interactable"] == true;
}
float Alpha(const json* e, const char* component) {
  return e ? (*e)["components"][component]["color"][3].get<float>() : -1.f;
}

json Act(const char* scene, int frame, json action) {
  action["frame"] = frame;
  if (scene) action["scene"] = scene;
  return action;
}

// Stage1's first bomb pickup, hurried towards the ship, which the arrow keys (the axes
// of the keyboard) steer into its lane: three bombs, collected by a keyboard player.
void BombsByKeys(json& a) {
  a.push_back(Act("Stage1", 2, {{"set", {{"MoveBack.maxSpeed", 20}}}, {"on", "Canvas/Pickups/BombsPickup"}}));
  a.push_back(Act("Stage1", 70, {{"axes", {0, -1}}}));
  a.push_back(Act("Stage1", 99, {{"axes", {0, 0}}}));
}

TEST(ControlsScenario, TheSpecialWeaponStaysInSightWhileKeysHideTheControls) {
  json a = json::array();
  BombsByKeys(a);
  a.push_back(Act("Stage1", 200, {{"dump", "@OUT@/keys.json"}}));
  a.push_back(Act("Stage1", 201, {{"key", "X"}}));  // the special button's key, the button unseen
  a.push_back(Act("Stage1", 240, {{"dump", "@OUT@/launched.json"}}));
  a.push_back(Act("Stage1", 250, {{"pointer", "down"}, {"id", 1}, {"at", {0, 20}}}));
  a.push_back(Act("Stage1", 252, {{"pointer", "up"}, {"id", 1}, {"at", {0, 20}}}));
  a.push_back(Act("Stage1", 290, {{"dump", "@OUT@/touch.json"}}));
  ScenarioRun r("controls_keys", "Stage1", 290, "", json{{"actions", a}}.dump());
  ASSERT_EQ(r.exitCode, 0) << r.stderrText();

  struct Look {
    const char* dump;
    int bombs;
    bool controlsShown;
    const char* count;  // what the HUD's count says, nullptr while it is out of sight
  };
  for (const Look& l : {Look{"keys.json", 3, false, "3"}, Look{"launched.json", 2, false, "2"},
                        Look{"touch.json", 2, true, nullptr}}) {
    SCOPED_TRACE(l.dump);
    json d = r.dump(l.dump);
    ASSERT_TRUE(d.is_object()) << r.stderrText();
    EXPECT_EQ(d["statics"]["Variables.Bombs"], l.bombs);
    EXPECT_EQ(Controls(d)["visibility"], l.controlsShown ? 1 : 0);
    const json* icon = At(d, {"VarHandler", "Special", "Icon"});
    const json* count = At(d, {"VarHandler", "Special", "Count"});
    ASSERT_TRUE(icon && count) << "the HUD has the special weapon beside the lives";
    EXPECT_EQ((*icon)["components"]["image"]["sprite"], "weapon_bomb");
    if (l.count) {
      EXPECT_GT(Alpha(icon, "image"), 0.5f);
      EXPECT_GT(Alpha(count, "text"), 0.5f);
      EXPECT_EQ((*count)["components"]["text"]["text"], l.count);
    } else {
      EXPECT_EQ(Alpha(icon, "image"), 0) << "the button shows it again";
      EXPECT_EQ(Alpha(count, "text"), 0);
    }
  }
}

// A locked control set hides, whatever was used last, and the special button stays
// locked with bombs in stock; proceeding and resuming bring both back.
struct LockLook {
  const char* dump;
  bool locked;
};

void ExpectLook(const ScenarioRun& r, const std::vector<LockLook>& looks) {
  for (const LockLook& l : looks) {
    SCOPED_TRACE(l.dump);
    json d = r.dump(l.dump);
    ASSERT_TRUE(d.is_object()) << r.stderrText();
    json c = Controls(d);
    ASSERT_TRUE(c.is_object()) << "the run's controls are there";
    EXPECT_EQ(c["locked"], l.locked);
    EXPECT_EQ(c["visibility"], l.locked ? 0 : 1) << "drawn only while they work";
    EXPECT_EQ(d["statics"]["PauseScript.keysOn"], !l.locked);
    if (l.locked) {
      EXPECT_FALSE(SpecialInteractable(d));
    }
  }
}

TEST(ControlsScenario, LockedControlsHideOnThePauseResultsAndCardScreens) {
  json a = json::array();
  a.push_back(Act("Stage1", 1, {{"set", {{"PlayerSpawner.invulnPeriod", 1e6}}}, {"on", "Canvas/Spawner"}}));
  BombsByKeys(a);
  // The last input a touch, so the controls are shown until something locks them.
  a.push_back(Act("Stage1", 200, {{"pointer", "down"}, {"id", 1}, {"at", {0, 20}}}));
  a.push_back(Act("Stage1", 202, {{"pointer", "up"}, {"id", 1}, {"at", {0, 20}}}));
  a.push_back(Act("Stage1", 230, {{"dump", "@OUT@/stage.json"}}));
  a.push_back(Act("Stage1", 231, {{"click", "ControlCam/PauseButton"}}));
  a.push_back(Act("Stage1", 261, {{"dump", "@OUT@/paused.json"}}));
  a.push_back(Act("Stage1", 262, {{"click", "ControlCam/PauseScreen/ResumeButton"}}));
  a.push_back(Act("Stage1", 360, {{"dump", "@OUT@/resumed.json"}}));
  a.push_back(Act("Stage1", 361, {{"set", {{"SceneChanger.BossName", "Nobody"}}}, {"on", "StageEnd"}}));
  // The special button (at canvas (51, -39)) tapped in the first frames of each screen, and its key late in it.
  for (const char* scene : {"Results1", "PreStage2"}) {
    a.push_back(Act(scene, 2, {{"pointer", "down"}, {"id", 2}, {"at", {51, -39}}}));
    a.push_back(Act(scene, 3, {{"pointer", "up"}, {"id", 2}, {"at", {51, -39}}}));
    a.push_back(Act(scene, 40, {{"dump", std::string("@OUT@/") + scene + "_early.json"}}));
    a.push_back(Act(scene, 41, {{"key", "X"}}));
    a.push_back(Act(scene, 100, {{"dump", std::string("@OUT@/") + scene + ".json"}}));
  }
  a.push_back(Act("PreStage2", 101, {{"click", "CardCanvas/Proceed"}}));
  a.push_back(Act("Stage2", 20, {{"pointer", "down"}, {"id", 1}, {"at", {0, 20}}}));  // a touch after the keys
  a.push_back(Act("Stage2", 22, {{"pointer", "up"}, {"id", 1}, {"at", {0, 20}}}));
  a.push_back(Act("Stage2", 60, {{"dump", "@OUT@/stage2.json"}}));
  ScenarioRun r("controls_lock", "Stage1", 2000, "", json{{"actions", a}}.dump());
  ASSERT_EQ(r.exitCode, 0) << r.stderrText();
  ExpectLook(r, {{"stage.json", false},
                 {"paused.json", true},
                 {"resumed.json", false},
                 {"Results1_early.json", true},
                 {"Results1.json", true},
                 {"PreStage2_early.json", true},
                 {"PreStage2.json", true},
                 {"stage2.json", false}});
  for (const char* d : {"Results1.json", "PreStage2.json"})
    EXPECT_EQ(r.dump(d)["statics"]["Variables.Bombs"], 3) << d << ": the stock waits for the next stage";
}

TEST(ControlsScenario, LockedControlsHideOnTheContinueScreen) {
  json a = json::array();
  a.push_back(Act("Stage1", 10, {{"pointer", "down"}, {"id", 1}, {"at", {0, 20}}}));
  a.push_back(Act("Stage1", 12, {{"pointer", "up"}, {"id", 1}, {"at", {0, 20}}}));
  for (int f : {30, 90, 150, 210}) a.push_back(Act("Stage1", f, {{"call", "PlayerDamageHandler.Die"}, {"on", "Canvas/PlayerShip"}}));
  a.push_back(Act("Continue", 2, {{"pointer", "down"}, {"id", 2}, {"at", {51, -39}}}));
  a.push_back(Act("Continue", 3, {{"pointer", "up"}, {"id", 2}, {"at", {51, -39}}}));
  a.push_back(Act("Continue", 60, {{"dump", "@OUT@/continue.json"}}));
  ScenarioRun r("controls_continue", "Stage1", 600, "", json{{"actions", a}}.dump());
  ASSERT_EQ(r.exitCode, 0) << r.stderrText();
  ASSERT_EQ(r.dump("continue.json")["scene"], "Continue") << r.stderrText();
  ExpectLook(r, {{"continue.json", true}});
}

}  // namespace
}  // namespace nh::scenarios
