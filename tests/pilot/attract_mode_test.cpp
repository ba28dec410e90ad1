// The menu's attract mode in a session: whatever ends the demo, and whatever the demo's
// run wrote (a game over's high score, a control setting), the menu comes back with the
// statics and the settings as they were, and the settings file untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/world.h"
#include "game/common.h"
#include "game/flow/InsertHighscore.h"
#include "game/state/Variables.h"
#include "pilot/attract_mode.h"
#include "session/session.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

// The player's hands: what a case gives at a frame, before the demo looks.
struct Hands : InputSource {
  std::function<void(int, InputRecord&)> at;
  void fill(int frame, InputRecord& r) override {
    if (at) at(frame, r);
  }
};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(AttractMode, WhateverEndsTheDemoItsWritesAreGoneAndTheMenuIsAsItWas) {
  struct Case {
    const char* name;
    std::function<void(InputRecord&)> end;  // null: the stage is left or the time runs out
    bool leaveStage;
  };
  const Case cases[] = {
      {"a key", [](InputRecord& r) { r.events.push_back(InputEvent::Key("Space", true)); }, false},
      {"a tap", [](InputRecord& r) { r.events.push_back(InputEvent::Pointer(InputEvent::Kind::PointerDown, 1, {40, 30})); }, false},
      {"the back key", [](InputRecord& r) { r.events.push_back(InputEvent(InputEvent::Kind::Back)); }, false},
      {"the stick", [](InputRecord& r) { r.events.push_back(InputEvent::WithAt(InputEvent::Kind::PadStick, {0.9f, 0})); }, false},
      {"the stage's end", nullptr, true},
      {"its time", nullptr, false},
  };
  const fs::path file = fs::temp_directory_path() / ("nh_attract_" + std::to_string(::getpid()) + ".txt");
  const std::string table = "Highscore=9000\nHigh2=5000\nHigh3=1200\ncontrolside=1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary) << table;
    AppOptions o;
    o.headless = true;
    o.assetDir = NH_DEFAULT_ASSETS;
    o.settingsFile = file.string();
    GameSession s(o);
    Hands hands;
    AttractMode attract(s.world(), 3);
    s.addSource(hands);
    s.addSource(attract);
    s.setFixedStep(1.f / 60);
    ASSERT_TRUE(s.start());
    nlohmann::json before;  // the menu, the frame before the demo
    while (!attract.showing() && s.frame() < 1300) {
      if (s.frame() >= 1190) before = s.dump();
      s.runFrame(0);
    }
    ASSERT_TRUE(attract.showing());
    ASSERT_EQ(before["scene"], "Main");
    EXPECT_EQ(s.world().sceneName(), "Stage1");
    const auto settings = s.settings().all();
    for (int f = 0; f < 300; ++f) s.runFrame(0);
    // What a demo run could write: a game over's high score, the controls' side.
    game::Variables::Score = 20000;
    game::InsertHighscore(s.world());
    game::SetSetting(s.world(), "controlside", 0);
    const int endAt = s.frame() + 1;
    if (c.end) hands.at = [&](int frame, InputRecord& r) { if (frame == endAt) c.end(r); };
    if (c.leaveStage) s.world().loadScene("Results1");
    const int limit = c.end || c.leaveStage ? endAt + 3 : endAt + int(AttractMode::kDemoSeconds * 60);
    while (attract.showing() && s.frame() < limit) s.runFrame(0);
    EXPECT_FALSE(attract.showing());
    if (!c.end && !c.leaveStage) {
      EXPECT_GE(s.frame(), 1200 + int(AttractMode::kDemoSeconds * 60) - 2) << "it ended early";
    }
    s.runFrame(0);
    s.runFrame(0);
    const auto after = s.dump();
    EXPECT_EQ(after["scene"], "Main");
    EXPECT_EQ(after["timeScale"], before["timeScale"]) << "the press that ended the demo paused the stage, and the menu with it";
    EXPECT_EQ(s.settings().all(), settings);
    EXPECT_EQ(after["settings"], before["settings"]);
    EXPECT_EQ(game::Variables::Score, 0);
    EXPECT_EQ(after["statics"], before["statics"]);
    EXPECT_EQ(Read(file), table) << "the demo wrote the settings file";
    EXPECT_EQ(s.finish(), 0);
  }
  fs::remove(file);
}

}  // namespace
}  // namespace nh
