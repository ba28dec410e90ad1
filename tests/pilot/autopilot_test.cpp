// The pilot's contract, on small worlds: it sees the present frame inside the view and
// nothing else, draws on its own numbers, and gives the game back on the player's input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "pilot/autopilot.h"
#include "pilot/skill.h"

namespace nh {
namespace {

// A ship at the left and whatever a case adds; the test moves things itself.
struct Field {
  World w;
  Entity* ship;
  Field() {
    w.setFixedStep(true);
    w.setScreenSize(1280, 720);
    ship = add("PlayerShip", "Player", {-6, 0}, {0.6f, 0.4f});
  }
  Entity* add(const std::string& name, const std::string& tag, Vec2 at, Vec2 size) {
    Entity* e = w.create(name);
    e->setTag(tag);
    e->setPosition({at.x, at.y, 0});
    auto* c = e->add<Collider>();
    c->size = size;
    c->trigger = true;
    return e;
  }
};

std::string Text(const InputRecord& r) {
  std::string s;
  for (const InputEvent& e : r.events)
    s += std::to_string(int(e.kind)) + ":" + e.name + "(" + std::to_string(e.at.x) + "," + std::to_string(e.at.y) + ") ";
  return s;
}

// The records a skilled pilot writes over `frames` frames; `each` runs before the pilot
// looks at frame f, to move or show things.
std::vector<std::string> Fly(Field& f, int frames, const std::function<void(int)>& each) {
  Autopilot pilot(f.w, *PilotLevel("skilled"), 7);
  std::vector<std::string> out;
  for (int frame = 1; frame <= frames; ++frame) {
    each(frame);
    InputRecord r;
    pilot.fill(frame, r);
    out.push_back(Text(r));
  }
  return out;
}

// The first frame whose record differs, 0 when none does.
int FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return int(i) + 1;
  return 0;
}

// A bullet flying straight at the ship, there from the start but dormant, or made
// later: either way the pilot first reacts once it is drawn, and then it does.
TEST(AutopilotSight, ABulletNotYetDrawnIsNotDodged) {
  constexpr int kShown = 60, kFrames = 120;
  const int reaction = PilotLevel("skilled")->reactionFrames;
  for (bool dormant : {true, false}) {
    SCOPED_TRACE(dormant ? "dormant from the start" : "made later");
    Field with, without;
    Entity* bullet = nullptr;
    if (dormant) {
      bullet = with.add("Bullet", "EnemyBull", {3, 0}, {0.2f, 0.2f});
      bullet->setActive(false);
    }
    auto records = Fly(with, kFrames, [&](int frame) {
      if (frame == kShown) {
        if (dormant) bullet->setActive(true);
        else bullet = with.add("Bullet", "EnemyBull", {-3, 0}, {0.2f, 0.2f});
      }
      // On its way all along, the dormant one too.
      if (bullet) bullet->setPosition({-3.f - 0.1f * float(frame - kShown), 0, 0});
    });
    auto plain = Fly(without, kFrames, [](int) {});
    const int diverged = FirstDifference(records, plain);
    ASSERT_GT(diverged, 0) << "the pilot never got out of the bullet's way";
    EXPECT_GE(diverged, kShown + reaction) << "it moved before it could have seen the bullet";
  }
}

// An enemy gliding in from beyond the right edge, above the ship: the pilot lines up
// with it only once some of it is inside the view.
TEST(AutopilotSight, AnEnemyBeyondTheRightEdgeIsNotReactedToBeforeItEnters) {
  Field with, without;
  const float halfW = with.w.cameraHalfWidth();
  Entity* enemy = with.add("Bobber", "Enemy", {halfW + 3, 3}, {0.8f, 0.8f});
  int entered = 0;
  auto records = Fly(with, 200, [&](int frame) {
    const float x = halfW + 3 - 0.047f * float(frame);
    enemy->setPosition({x, 3, 0});
    if (!entered && x - 0.4f < halfW) entered = frame;
  });
  auto plain = Fly(without, 200, [](int) {});
  ASSERT_GT(entered, 0);
  const int diverged = FirstDifference(records, plain);
  ASSERT_GT(diverged, 0) << "the pilot never went for the enemy";
  EXPECT_GE(diverged, entered + PilotLevel("skilled")->reactionFrames);
}

// What is drawn is all it reads: dormant things, off-screen things and switched-off
// shapes are not in its view.
TEST(AutopilotSight, TheViewHoldsOnlyActiveShapesInsideIt) {
  Field f;
  const float halfW = f.w.cameraHalfWidth();
  f.add("Inside", "Enemy", {2, 1}, {1, 1});
  f.add("Beyond", "Enemy", {halfW + 1, 0}, {1, 1});
  f.add("Below", "Enemy", {0, -6}, {1, 1});
  f.add("Dormant", "Enemy", {0, 0}, {1, 1})->setActive(false);
  f.add("Unarmed", "Enemy", {1, 0}, {1, 1})->get<Collider>()->setEnabled(false);
  f.add("Edge", "Enemy", {halfW + 0.4f, 0}, {1, 1});  // half of it shows
  std::vector<std::string> seen;
  for (const SeenThing& t : SeeWorld(f.w).things) seen.push_back(t.name);
  EXPECT_EQ(seen, (std::vector<std::string>{"PlayerShip", "Inside", "Edge"}));
}

// Its aim error comes from its own generator: flying leaves the game's numbers where
// they were, and the seed changes the run.
TEST(AutopilotSight, ItDrawsNoneOfTheGamesNumbers) {
  auto flyWithTargets = [](uint32_t seed, World& w) {
    Autopilot pilot(w, *PilotLevel("novice"), seed);
    std::string all;
    Entity* target = w.find("Target");
    for (int frame = 1; frame <= 400; ++frame) {
      target->setPosition({4, 3.f * std::sin(float(frame) / 40.f), 0});
      InputRecord r;
      pilot.fill(frame, r);
      all += Text(r) + "\n";
    }
    return all;
  };
  Field a, b, c;
  for (Field* f : {&a, &b, &c}) f->add("Target", "Enemy", {4, 0}, {0.8f, 0.8f});
  a.w.seed(99);
  const std::string first = flyWithTargets(1, a.w);
  Random fresh(99);
  EXPECT_EQ(a.w.random().next(), fresh.next()) << "the pilot moved the game's generator";
  EXPECT_EQ(flyWithTargets(1, b.w), first) << "the same seed flies the same way";
  EXPECT_NE(flyWithTargets(2, c.w), first) << "the seed makes no difference to the aim";
}

// A source before the pilot stands for the window: the player's input.
struct PlayerHands : InputSource {
  std::vector<std::pair<int, InputEvent>> script;
  void fill(int frame, InputRecord& r) override {
    for (auto& [f, e] : script)
      if (f == frame) r.events.push_back(e);
  }
};

// Any key, click or touch, or a stick pushed, hands the game back for good: the pilot
// lets go of what it holds in that frame and writes nothing after it. Window focus and
// resizes are not the player's hands; headless, the pilot keeps flying.
TEST(AutopilotHandOver, ThePlayersInputTakesOver) {
  struct Case {
    const char* what;
    std::optional<InputEvent> input;
    bool handOverOn;
    bool handsOver;
  };
  const Case cases[] = {
      {"a key", InputEvent::Key("Left", true), true, true},
      {"a click or touch", InputEvent::Pointer(InputEvent::Kind::PointerDown, 0, {10, 10}), true, true},
      {"the back key", InputEvent(InputEvent::Kind::Back), true, true},
      {"a stick pushed", InputEvent::WithAt(InputEvent::Kind::PadStick, {0, 0.9f}), true, true},
      {"a stick at rest", InputEvent::WithAt(InputEvent::Kind::PadStick, {0.05f, 0}), true, false},
      {"focus lost", InputEvent::FocusLost(true), true, false},
      {"a key, headless", InputEvent::Key("Left", true), false, false},
  };
  constexpr int kTouch = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field f;
    Entity* bullet = f.add("Bullet", "EnemyBull", {2, -4}, {0.3f, 0.3f});
    f.add("Shot", "PlayerShot", {-4, 0}, {0.2f, 0.1f});    // its guns firing
    PlayerHands hands;
    hands.script.push_back({kTouch, *c.input});
    Autopilot pilot(f.w, *PilotLevel("expert"), 3);
    pilot.setHandOverOnInput(c.handOverOn);
    int pilotEventsAfter = 0;
    bool firedBefore = false, letGoOfFire = false, steered = false;
    Vec2 held;  // the axes as the pilot last set them
    for (int frame = 1; frame <= 200; ++frame) {
      InputRecord r;
      hands.fill(frame, r);
      const size_t theirs = r.events.size();
      pilot.fill(frame, r);
      for (size_t i = theirs; i < r.events.size(); ++i) {
        const InputEvent& e = r.events[i];
        if (frame < kTouch && e.kind == InputEvent::Kind::KeyDown && e.name == "Z") firedBefore = true;
        if (frame == kTouch && e.kind == InputEvent::Kind::KeyUp && e.name == "Z") letGoOfFire = true;
        if (e.kind == InputEvent::Kind::Axes) {
          held = e.at;
          steered |= e.at != Vec2{};
        }
        if (frame > kTouch) ++pilotEventsAfter;
      }
      // The ship stays where the test holds it, away from where the pilot wants it: the
      // stick stays pushed. Late on, a bullet comes for it: a pilot still flying steers anew.
      f.ship->setPosition({-2, 3, 0});
      if (frame > 120) bullet->setPosition({2 - 0.06f * float(frame - 120), 3, 0});
    }
    EXPECT_TRUE(firedBefore);
    EXPECT_TRUE(steered);
    EXPECT_EQ(pilot.flying(), !c.handsOver);
    if (c.handsOver) {
      EXPECT_TRUE(letGoOfFire) << "fire stays held after the player took over";
      EXPECT_EQ(held, Vec2{}) << "the stick stays pushed after the player took over";
      EXPECT_EQ(pilotEventsAfter, 0);
    } else {
      EXPECT_GT(pilotEventsAfter, 0);
    }
  }
}

}  // namespace
}  // namespace nh
