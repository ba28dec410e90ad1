// The shipped stage keeps the ship in sight: it draws over the on-screen controls and the
// HUD, a control fades while the ship or an enemy bullet is beneath it, and the HUD fades
// while the ship is beneath it; both come back once it has gone.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/draw_list.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_system.h"
#include "game/game_test_support.h"

namespace nh::game {
namespace {

using testing::GameWorld;

struct StageWorld : GameWorld {
  SettingsStore store;
  StageWorld() {
    w.setSettings(&store);
    EXPECT_TRUE(w.loadSceneNow("Stage1")) << ::testing::PrintToString(errors());
    step(200);  // the ship has flown in
  }
  // The draw list's place and alpha of the first item drawing this sprite; -1 when none.
  std::pair<int, float> item(const std::string& sprite) {
    BuildDrawList(w, list);
    for (size_t i = 0; i < list.items.size(); ++i)
      if (list.items[i].name && *list.items[i].name == sprite) return {int(i), list.items[i].color.a};
    return {-1, 0.f};
  }
  // A stand-in flying at the centre of an element, tagged as what it stands for.
  Entity* over(const std::string& path, const char* tag) {
    Entity* e = w.create(std::string("Over") + tag);
    e->setTag(tag);
    const size_t slash = path.find('/');
    Entity* element = w.find(path.substr(0, slash))->findPath(path.substr(slash + 1));
    e->setPosition(CanvasToWorld(ElementCentre(*element)));
    return e;
  }
  DrawList list;
};

TEST(ShipInSight, TheShipDrawsOverTheControlsAndTheHud) {
  StageWorld g;
  const int ship = g.item("ship").first;
  ASSERT_GE(ship, 0);
  for (const char* part : {"stick_base", "stick_knob", "button_round", "icon_fire", "button_pause", "life_icon"}) {
    const int at = g.item(part).first;
    ASSERT_GE(at, 0) << part;
    EXPECT_LT(at, ship) << part << " drawn over the ship";
  }
}

// Alphas as drawn, each over its own alpha with nothing beneath.
TEST(ShipInSight, ControlsAndHudFadeWhileSomethingIsBeneath) {
  StageWorld g;
  const char* parts[] = {"stick_base", "icon_fire", "button_pause", "life_icon"};
  float before[4];
  for (int i = 0; i < 4; ++i) before[i] = g.item(parts[i]).second;
  Entity* bullet = g.over("ControlCam/Joystick", "EnemyBull");
  Entity* ship = g.over("ControlCam/FireButton", "Player");
  Entity* ship2 = g.over("VarHandler/Life1", "Player");
  Entity* bullet2 = g.over("ControlCam/PauseButton", "Bomb");  // not one of the tags
  g.step(12);  // a fade of 0.15 s
  const float faded[] = {0.3f, 0.3f, 1, 0.3f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(g.item(parts[i]).second / before[i], faded[i], 1e-3f) << parts[i];

  // An enemy bullet beneath the HUD leaves it alone: the HUD fades for the ship only.
  bullet->setPosition(ship2->position());
  g.w.destroy(ship2);
  g.step(12);
  EXPECT_NEAR(g.item("life_icon").second, before[3], 1e-4f);
  EXPECT_NEAR(g.item("stick_base").second, before[0], 1e-4f) << "back once the bullet has gone";
  g.w.destroy(ship);
  g.w.destroy(bullet2);
  g.step(12);
  EXPECT_NEAR(g.item("icon_fire").second, before[1], 1e-4f);
}

}  // namespace
}  // namespace nh::game
