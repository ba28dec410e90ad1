// Drag anywhere through the game binary: the pause layout's switch goes stick, D-pad,
// drag, one step a tap; the choice comes back after a restart from the settings file;
// the ship follows the finger's travel at most at its own top speed and only while the
// finger moves, inside the view; the auto-fire switch fires while a finger steers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/math/vec.h"
#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

using json = nlohmann::json;

constexpr float kStep = 4.5f / 60;  // the ship's top speed over one frame, world units
constexpr float kTop = 5 - 0.4f;    // the view's half-height less the ship's margin

json At(int frame, json action) {
  action["frame"] = frame;
  action["scene"] = "Stage1";
  return action;
}
json Finger(const char* what, int id, float x, float y) { return {{"pointer", what}, {"id", id}, {"at", {x, y}}}; }
// One finger moving by (dx, dy) canvas units a frame over frames [from, to].
void Drag(json& a, int id, float& x, float& y, int from, int to, float dx, float dy) {
  for (int f = from; f <= to; ++f) {
    x += dx;
    y += dy;
    a.push_back(At(f, Finger("move", id, x, y)));
  }
}
json Ship(const json& dump) {
  const json* s = EntityWithTag(dump, "Player");
  return s ? (*s)["position"] : json();
}
// The text of the label named `name` under the entity named `parent`, shown or not.
std::string Text(const json& dump, const char* parent, const char* name) {
  for (auto& p : dump["entities"])
    if (p["name"] == parent)
      for (auto& e : dump["entities"])
        if (e["name"] == name && e["parent"] == p["id"]) return e["components"]["text"]["text"].get<std::string>();
  return "";
}
// A run on a settings file that holds these lines before it starts.
struct SettledRun {
  std::filesystem::path dir;
  std::unique_ptr<ScenarioRun> run;
  SettledRun(const std::string& name, const std::string& lines, int frames, const json& actions) {
    dir = std::filesystem::temp_directory_path() / ("nh_drag_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "s.txt") << "# ninth-horizon settings v1\n" << lines;
    run = std::make_unique<ScenarioRun>(name, "Stage1", frames, "--settings \"" + (dir / "s.txt").string() + "\"",
                                        json{{"actions", actions}}.dump());
  }
  ~SettledRun() { std::filesystem::remove_all(dir); }
};
float X(const json& p) { return p[0].get<float>(); }
float Y(const json& p) { return p[1].get<float>(); }
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each tap of the switch moves on once, and only while the pause screen shows it: a tap
// in the stage's first frames does nothing, a tap while the screen slides in acts, two
// taps in two frames make two steps, wrapping from drag to the stick. The auto-fire
// switch likewise. What the switches leave is in the settings file, and a restart on
// that file starts in drag mode with auto-fire on.
TEST(DragControls, TheSwitchCyclesThreeModesAndDragSurvivesARestart) {
  json a = json::array();
  a.push_back(At(2, {{"click", "ControlCam/PauseScreen/ControlSwitch"}}));
  a.push_back(At(2, {{"click", "ControlCam/PauseScreen/AutoFireSwitch"}}));
  a.push_back(At(3, {{"dump", "@OUT@/early.json"}}));
  a.push_back(At(60, {{"key", "P"}}));
  a.push_back(At(75, {{"click", "ControlCam/PauseScreen/ControlSwitch"}}));  // sliding in
  a.push_back(At(75, {{"dump", "@OUT@/sliding.json"}}));
  a.push_back(At(200, {{"click", "ControlCam/PauseScreen/ControlSwitch"}}));
  a.push_back(At(200, {{"dump", "@OUT@/second.json"}}));
  a.push_back(At(201, {{"click", "ControlCam/PauseScreen/ControlSwitch"}}));
  a.push_back(At(201, {{"dump", "@OUT@/wrapped.json"}}));
  a.push_back(At(210, {{"click", "ControlCam/PauseScreen/ControlSwitch"}}));
  a.push_back(At(211, {{"click", "ControlCam/PauseScreen/ControlSwitch"}}));
  a.push_back(At(211, {{"dump", "@OUT@/drag.json"}}));
  a.push_back(At(220, {{"click", "ControlCam/PauseScreen/AutoFireSwitch"}}));
  a.push_back(At(220, {{"dump", "@OUT@/autoOn.json"}}));
  a.push_back(At(221, {{"click", "ControlCam/PauseScreen/AutoFireSwitch"}}));
  a.push_back(At(221, {{"dump", "@OUT@/autoOff.json"}}));
  a.push_back(At(230, {{"click", "ControlCam/PauseScreen/AutoFireSwitch"}}));
  a.push_back(At(240, {{"click", "ControlCam/PauseScreen/ResumeButton"}}));
  ScenarioRun first("drag_switch", "Stage1", 400, "--settings @OUT@/settings.txt", json{{"actions", a}}.dump());
  ASSERT_EQ(first.exitCode, 0) << first.stderrText();

  struct Seen {
    const char* dump;
    json mode, autofire;  // null: not stored
    const char* caption;
  };
  for (const Seen& s : {Seen{"early.json", nullptr, nullptr, "STICK"}, Seen{"sliding.json", 1, nullptr, "D-PAD"},
                        Seen{"second.json", 2, nullptr, "DRAG"}, Seen{"wrapped.json", 0, nullptr, "STICK"},
                        Seen{"drag.json", 2, nullptr, "DRAG"}, Seen{"autoOn.json", 2, 1, "DRAG"},
                        Seen{"autoOff.json", 2, 0, "DRAG"}}) {
    SCOPED_TRACE(s.dump);
    json d = first.dump(s.dump);
    ASSERT_TRUE(d.is_object()) << first.stderrText();
    EXPECT_EQ(d["settings"].value("controlmode", json()), s.mode);
    EXPECT_EQ(d["settings"].value("autofire", json()), s.autofire);
    EXPECT_EQ(Text(d, "ControlSwitch", "Caption"), s.caption);
    EXPECT_EQ(Text(d, "AutoFireSwitch", "Caption"), s.autofire == 1 ? "AUTO-FIRE ON" : "AUTO-FIRE OFF");
  }
  const std::string saved = Read(first.out / "settings.txt");
  EXPECT_NE(saved.find("controlmode=2\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("autofire=1\n"), std::string::npos) << saved;

  // A new process on that file: drag from the first frame, nothing else steering.
  json b = json::array();
  b.push_back(At(1, {{"dump", "@OUT@/start.json"}}));
  ScenarioRun again("drag_restart", "Stage1", 2, "--settings \"" + (first.out / "settings.txt").string() + "\"",
                    json{{"actions", b}}.dump());
  ASSERT_EQ(again.exitCode, 0) << again.stderrText();
  json d = again.dump("start.json");
  ASSERT_TRUE(d.is_object()) << again.stderrText();
  EXPECT_TRUE(ActiveNamed(d, "Drag"));
  EXPECT_FALSE(ActiveNamed(d, "Joystick"));
  EXPECT_FALSE(ActiveNamed(d, "Dpad"));
  EXPECT_EQ(d["settings"]["controlmode"], 2);
}

// What a settings file holds for the movement control when the game starts: drag for 2;
// a line the store cannot read is dropped and named, as for any key, and the stick
// follows; an unknown number leaves the controls as the scene has them (the stick).
TEST(DragControls, TheStoredModeAtStartUp) {
  struct Case {
    const char* name;
    const char* line;
    const char* active;
    const char* says;  // on stderr, or nullptr
  };
  for (const Case& c : {Case{"drag", "controlmode=2", "Drag", nullptr},
                        Case{"words", "controlmode=drag", "Joystick", "line 2 (not an integer)"},
                        Case{"unknown", "controlmode=9", "Joystick", nullptr}}) {
    SCOPED_TRACE(c.name);
    SettledRun s(std::string("mode_") + c.name, std::string(c.line) + "\n", 2, json::array({At(1, {{"dump", "@OUT@/start.json"}})}));
    ASSERT_EQ(s.run->exitCode, 0) << s.run->stderrText();
    json d = s.run->dump("start.json");
    ASSERT_TRUE(d.is_object()) << s.run->stderrText();
    for (const char* control : {"Joystick", "Dpad", "Drag"})
      EXPECT_EQ(ActiveNamed(d, control) != nullptr, std::string(control) == c.active) << control;
    if (c.says) {
      EXPECT_NE(s.run->stderrText().find(c.says), std::string::npos) << s.run->stderrText();
    }
  }
}

// The finger's travel steers the ship, wherever the finger went down on the left
// two-thirds: as far as the finger moves while it is slower than the ship's top speed;
// at the top speed, and no further, when it is faster; not at all while it rests, and
// the dropped travel is never made up; the ship stays in the view however far the
// finger goes. A finger on the right third steers nothing.
TEST(DragControls, TheShipFollowsTheFingersTravelAtItsOwnSpeed) {
  json a = json::array();
  a.push_back(At(1, {{"set", {{"PlayerSpawner.invulnPeriod", 1e6}}}, {"on", "Canvas/Spawner"}}));
  float x = -30, y = -20;
  a.push_back(At(150, Finger("down", 1, x, y)));
  a.push_back(At(150, {{"dump", "@OUT@/down.json"}}));
  Drag(a, 1, x, y, 151, 180, 0.3f, 0.2f);  // 18 and 12 canvas units a second: slower than the ship
  a.push_back(At(180, {{"dump", "@OUT@/slow.json"}}));
  a.push_back(At(210, {{"dump", "@OUT@/rest.json"}}));  // held still for 30 frames
  Drag(a, 1, x, y, 211, 240, 3, 0);  // four times the ship's speed
  a.push_back(At(240, {{"dump", "@OUT@/fast.json"}}));
  a.push_back(At(270, {{"dump", "@OUT@/after.json"}}));
  Drag(a, 1, x, y, 271, 450, 0, 1);  // up past the top of the view
  a.push_back(At(450, {{"dump", "@OUT@/top.json"}}));
  a.push_back(At(451, Finger("up", 1, x, y)));
  float rx = 70, ry = 30;
  a.push_back(At(460, Finger("down", 2, rx, ry)));
  Drag(a, 2, rx, ry, 461, 490, -0.3f, -0.3f);
  a.push_back(At(490, {{"dump", "@OUT@/right.json"}}));
  SettledRun s("steer", "controlmode=2\n", 490, a);
  ASSERT_EQ(s.run->exitCode, 0) << s.run->stderrText();
  auto ship = [&](const char* file) {
    json d = s.run->dump(file);
    EXPECT_TRUE(d.is_object()) << file << "\n" << s.run->stderrText();
    return d.is_object() ? Ship(d) : json::array({0, 0, 0});
  };
  const json down = ship("down.json"), slow = ship("slow.json"), rest = ship("rest.json"), fast = ship("fast.json"),
             after = ship("after.json"), top = ship("top.json"), right = ship("right.json");
  // Slow: the finger's 9 x 6 canvas units are the ship's 0.9 x 0.6 world units.
  EXPECT_NEAR(X(slow) - X(down), 0.9f, 1e-3f);
  EXPECT_NEAR(Y(slow) - Y(down), 0.6f, 1e-3f);
  EXPECT_GT(std::fabs(X(slow) - (-27 * 0.1f)), 1) << "relative: the ship did not jump to the finger";
  EXPECT_EQ(rest, slow) << "the ship stops when the finger stops";
  // Fast: 90 canvas units of travel, 30 frames at the ship's top speed.
  EXPECT_NEAR(X(fast) - X(rest), 30 * kStep, 1e-3f);
  EXPECT_NEAR(Y(fast), Y(rest), 1e-4f);
  EXPECT_EQ(after, fast) << "the travel beyond the top speed is dropped, not made up";
  EXPECT_NEAR(Y(top), kTop, 1e-4f) << "held inside the view";
  EXPECT_NEAR(X(top), X(after), 1e-4f);
  EXPECT_EQ(right, top) << "a finger on the right third does not steer";
}

// The auto-fire switch on: the guns fire while a finger steers, the drag control's or
// the stick's, and stop when it lets go, unless the fire button is still held; a finger
// that lands twice fires twice. Off, steering fires nothing.
TEST(DragControls, AutoFireFiresWhileAFingerSteers) {
  struct Case {
    const char* name;
    const char* lines;
    Vec2 at;  // where the steering finger goes down, canvas units
    bool fires;
  };
  for (const Case& c : {Case{"drag", "controlmode=2\nautofire=1\n", {-30, 0}, true},
                        Case{"stick", "autofire=1\n", {-67.9f, -29}, true},
                        Case{"off", "controlmode=2\n", {-30, 0}, false}}) {
    SCOPED_TRACE(c.name);
    json a = json::array();
    a.push_back(At(1, {{"set", {{"PlayerSpawner.invulnPeriod", 1e6}}}, {"on", "Canvas/Spawner"}}));
    float x = c.at.x, y = c.at.y;
    a.push_back(At(150, Finger("down", 1, x, y)));
    Drag(a, 1, x, y, 151, 170, 0.2f, 0.1f);
    a.push_back(At(170, {{"dump", "@OUT@/steering.json"}}));
    a.push_back(At(171, {{"press", "ControlCam/FireButton"}}));
    a.push_back(At(175, Finger("up", 1, x, y)));
    a.push_back(At(180, {{"dump", "@OUT@/held.json"}}));
    a.push_back(At(181, {{"release", "ControlCam/FireButton"}}));
    a.push_back(At(185, {{"dump", "@OUT@/released.json"}}));
    a.push_back(At(200, Finger("down", 1, x, y)));
    Drag(a, 1, x, y, 201, 210, 0.2f, 0);
    a.push_back(At(210, {{"dump", "@OUT@/again.json"}}));
    a.push_back(At(211, Finger("up", 1, x, y)));
    a.push_back(At(215, {{"dump", "@OUT@/lifted.json"}}));
    SettledRun s(std::string("auto_") + c.name, c.lines, 215, a);
    ASSERT_EQ(s.run->exitCode, 0) << s.run->stderrText();
    struct Seen {
      const char* dump;
      bool firing;
    };
    for (const Seen& e : {Seen{"steering.json", c.fires}, Seen{"held.json", true}, Seen{"released.json", false},
                          Seen{"again.json", c.fires}, Seen{"lifted.json", false}}) {
      json d = s.run->dump(e.dump);
      ASSERT_TRUE(d.is_object()) << e.dump << "\n" << s.run->stderrText();
      EXPECT_EQ(d["statics"]["PlayerShooting.firee"], e.firing) << e.dump;
    }
    EXPECT_EQ(CountWithTag(s.run->dump("steering.json"), "PlayerShot") > 0, c.fires);
  }
}

// A finger that lands while the controls are locked (the pause screen sliding in) is
// not the drag control's, after resume either; a finger on a button drawn over the drag
// area (the pause button) presses the button and steers nothing.
TEST(DragControls, LockedOrUnderAButtonTheDragControlTakesNoFinger) {
  json a = json::array();
  a.push_back(At(1, {{"set", {{"PlayerSpawner.invulnPeriod", 1e6}}}, {"on", "Canvas/Spawner"}}));
  a.push_back(At(150, {{"key", "P"}}));
  float x = -30, y = 0;
  a.push_back(At(160, Finger("down", 1, x, y)));
  Drag(a, 1, x, y, 161, 170, 0.3f, 0);
  a.push_back(At(200, {{"click", "ControlCam/PauseScreen/ResumeButton"}}));
  a.push_back(At(400, {{"dump", "@OUT@/resumed.json"}}));
  Drag(a, 1, x, y, 401, 430, 0.3f, 0.2f);
  a.push_back(At(430, {{"dump", "@OUT@/moved.json"}}));
  a.push_back(At(431, Finger("up", 1, x, y)));
  a.push_back(At(440, Finger("down", 2, 25, -41)));  // the pause button
  float px = 25, py = -41;
  Drag(a, 2, px, py, 441, 450, 0.3f, 0.2f);
  a.push_back(At(450, Finger("up", 2, px, py)));
  a.push_back(At(452, {{"dump", "@OUT@/button.json"}}));
  SettledRun s("locked", "controlmode=2\n", 452, a);
  ASSERT_EQ(s.run->exitCode, 0) << s.run->stderrText();
  json resumed = s.run->dump("resumed.json"), moved = s.run->dump("moved.json"), button = s.run->dump("button.json");
  ASSERT_TRUE(resumed.is_object() && moved.is_object() && button.is_object()) << s.run->stderrText();
  ASSERT_EQ(resumed["timeScale"], 1) << "resumed";
  EXPECT_EQ(Ship(moved), Ship(resumed)) << "the finger from before the resume steers nothing";
  EXPECT_EQ(button["timeScale"], 0) << "the pause button took its finger";
  EXPECT_EQ(Ship(button), Ship(moved));
}

}  // namespace
}  // namespace nh::scenarios
