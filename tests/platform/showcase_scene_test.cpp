// The showcase scene's wiring: it loads clean, its buttons play their sounds, its
// stick steers and its sky drifts.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui_system.h"
#include "platform/headless/runner.h"

namespace nh {
namespace {

// Runs the scene named "test" in a GameSession and plays it by hand: pointer events go into the
// InputSystem, world steps carry them through, and the outcome is read from entities found by
// name. Nothing advances between calls to step(), so a test steps after a gesture before it looks
// at the result. Errors the world reports gather in errors.
struct Showcase {
  std::unique_ptr<GameSession> session;
  std::vector<std::string> errors;
  Showcase() {
    AppOptions o;
    o.scene = "test";
    o.assetDir = NH_DEFAULT_ASSETS;
    session = std::make_unique<GameSession>(o);
    world().setFixedStep(true);
    // Set before start(), so errors raised while the scene loads are kept too. The sink captures
    // this, so a Showcase must stay where it was built.
    world().errorSink = [this](const std::string& e) { errors.push_back(e); };
    EXPECT_TRUE(session->start());
  }
  World& world() { return session->world(); }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world().step(1.f / 60);
  }
  // The path is relative to the Sounds entity and must lead to an entity that exists, as the
  // lookups are not checked.
  AudioSource* sound(const char* path) { return world().find("Sounds")->findPath(path)->get<AudioSource>(); }
};

TEST(Showcase, PassesTheDataCheck) {
  Assets assets({NH_DEFAULT_ASSETS});
  auto errors = assets.checkScene("test");
  // The message is built only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

struct ButtonCase {
  const char* button;
  const char* plays;
  const char* silent;
};

class ShowcaseButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ShowcaseButtons, ATapPlaysItsSound) {
  Showcase s;
  s.step();
  Entity* b = s.world().find(GetParam().button);
  ASSERT_NE(b, nullptr);
  Vec2 at = ElementCentre(*b);
  InputSystem& input = s.world().system<InputSystem>();
  // Press and release share one pointer id and one point, which makes them a tap.
  input.pointerDown(4, at);
  s.step();
  EXPECT_EQ(s.sound(GetParam().plays)->timesStarted(), 0);  // a click is on release
  input.pointerUp(4, at);
  s.step();
  EXPECT_EQ(s.sound(GetParam().plays)->timesStarted(), 1);
  // Catches buttons wired to each other's sounds, or to both.
  EXPECT_EQ(s.sound(GetParam().silent)->timesStarted(), 0);
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Scene, ShowcaseButtons,
                         ::testing::Values(ButtonCase{"ZapButton", "Zap", "Boom"}, ButtonCase{"BoomButton", "Boom", "Zap"}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST(Showcase, TheMusicStartsWithTheScene) {
  Showcase s;
  s.step();
  AudioSource* bgm = s.world().find("BGM")->get<AudioSource>();
  // A count of one also rules out a restart within the first step.
  EXPECT_EQ(bgm->timesStarted(), 1);
  EXPECT_TRUE(bgm->loop);
}

TEST(Showcase, TheStickSteers) {
  Showcase s;
  s.step();
  Entity* stick = s.world().find("Joystick");
  ASSERT_NE(stick, nullptr);
  Vec2 c = ElementCentre(*stick);
  InputSystem& input = s.world().system<InputSystem>();
  input.pointerDown(2, c);
  // A pull of 20 units straight right must bring the horizontal axis above 0.9 and leave the
  // vertical within 0.05 of rest.
  input.pointerMove(2, c + Vec2{20, 0});
  s.step();
  EXPECT_GT(GetAxis(s.world(), "Horizontal"), 0.9f);
  EXPECT_NEAR(GetAxis(s.world(), "Vertical"), 0, 0.05f);
  input.pointerUp(2, c + Vec2{20, 0});
  s.step();
  // Compared exactly: letting go puts the axis at zero, not merely near it.
  EXPECT_EQ(GetAxis(s.world(), "Horizontal"), 0);
}

TEST(Showcase, TheSkyDriftsLayerByLayer) {
  Showcase s;
  // Sixty steps of 1/60 s, so each offset below equals the layer's drift per second; the tolerance
  // absorbs rounding summed over the steps.
  s.step(60);  // one second
  auto offset = [&](const char* layer) { return s.world().find("Background")->findPath(layer)->get<MeshRenderer>()->textureOffset.x; };
  EXPECT_NEAR(offset("Nebula"), 0.012f, 1e-4f);
  EXPECT_NEAR(offset("Stars"), 0.04f, 1e-4f);  // the near layer faster
}

}  // namespace
}  // namespace nh
