// How the shipped stages look to a player: what must read over a stage's sky.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/dump.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderers.h"
#include "engine/render/vector_sprite.h"
#include "game/enemies/BgFlow.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/player/PlayerDamageHandler.h"

namespace nh::game {
namespace {

constexpr float kPixelsPerUnit = 72;  // the 1280 x 720 view

struct Rgb {
  float r, g, b;
};

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Rgb c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
// The contrast ratio of two colours, 1 (none) to 21 (black on white).
float Contrast(Rgb a, Rgb b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

SpriteRaster Raster(Assets& assets, const std::string& sprite, Vec2 size) {
  std::string err;
  const auto* doc = assets.document("sprites/" + sprite + ".json", &err);
  EXPECT_NE(doc, nullptr) << err;
  VectorSprite vs;
  std::vector<std::string> errors;
  if (!doc || !ParseVectorSprite(*doc, vs, errors)) return {};
  return RasteriseSprite(vs, std::max(1, int(std::lround(size.x * kPixelsPerUnit))),
                         std::max(1, int(std::lround(size.y * kPixelsPerUnit))));
}

// What a shot looks like: its template's sprite, size, tint and blending.
struct Look {
  std::string shot, sprite;
  Vec2 size{1, 1};
  Color color = Color::White();
  bool additive = false;
};

Look ShotLook(Assets& assets, const std::string& path) {
  Look l;
  l.shot = path;
  std::string err;
  const auto* doc = assets.document("templates/" + path + ".json", &err);
  EXPECT_NE(doc, nullptr) << err;
  if (!doc) return l;
  const auto& sp = (*doc)["components"]["sprite"];
  l.sprite = sp["sprite"].get<std::string>();
  l.size = {sp["size"][0].get<float>(), sp["size"][1].get<float>()};
  if (sp.contains("color")) l.color = {sp["color"][0], sp["color"][1], sp["color"][2], sp["color"][3]};
  l.additive = sp.value("additive", false);
  return l;
}

// CIE L*a*b* distance of two sRGB colours (D65): about 2.3 is just noticeable, 50 plainly apart.
float Lab(Rgb c, int i) {
  float r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
  float X = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f, Y = 0.2126f * r + 0.7152f * g + 0.0722f * b,
        Z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.f / 116; };
  if (i == 0) return 116 * f(Y) - 16;
  if (i == 1) return 500 * (f(X) - f(Y));
  return 200 * (f(Y) - f(Z));
}
float DeltaE(Rgb a, Rgb b) {
  float d0 = Lab(a, 0) - Lab(b, 0), d1 = Lab(a, 1) - Lab(b, 1), d2 = Lab(a, 2) - Lab(b, 2);
  return std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
}

// Of the pixels a shot covers, the shares that stand out from a background colour: in
// brightness (3:1 or more), and in colour (CIE L*a*b* 50 or more apart).
struct Standing {
  float brightness, colour;
};
Standing StandingOut(const SpriteRaster& shot, const Look& look, Rgb bg) {
  int covered = 0, bright = 0, colour = 0;
  for (int y = 0; y < shot.image.height; ++y)
    for (int x = 0; x < shot.image.width; ++x) {
      const uint8_t* p = shot.image.at(x, y);
      const float a = p[3] / 255.f * look.color.a;
      if (a < 0.5f) continue;
      ++covered;
      Rgb c{p[0] / 255.f * look.color.r, p[1] / 255.f * look.color.g, p[2] / 255.f * look.color.b};
      Rgb seen = look.additive ? Rgb{std::min(1.f, bg.r + c.r * a), std::min(1.f, bg.g + c.g * a), std::min(1.f, bg.b + c.b * a)}
                               : Rgb{c.r * a + bg.r * (1 - a), c.g * a + bg.g * (1 - a), c.b * a + bg.b * (1 - a)};
      bright += Contrast(seen, bg) >= 3.f ? 1 : 0;
      colour += DeltaE(seen, bg) >= 50.f ? 1 : 0;
    }
  if (!covered) return {0, 0};
  return {float(bright) / float(covered), float(colour) / float(covered)};
}

// Stage6 fights in front of a red giant: every shot in play there, the enemies', the
// boss's and the ship's, must stand out from the sun wherever it crosses the disc. Over
// nine tenths of the disc, a fifth of a shot's pixels or more stand out in brightness (a
// rim or a core) and half or more in colour: an orange bullet on the orange sun is lost,
// and so is a glowing shot that the sun turns white.
TEST(Stage6Looks, EveryShotReadsOverTheRedGiant) {
  Registry::instance().restoreStatics();
  Assets assets{{NH_DEFAULT_ASSETS}};
  World w;
  assets.attach(w);
  w.setFixedStep(true);
  ASSERT_TRUE(w.loadSceneNow("Stage6")) << ::testing::PrintToString(w.takeErrors());
  // The sun's opaque disc, sampled.
  Entity* sun = w.find("RedGiant");
  ASSERT_NE(sun, nullptr);
  const auto* sr = sun->get<SpriteRenderer>();
  ASSERT_NE(sr, nullptr);
  SpriteRaster disc = Raster(assets, sr->sprite.name, sr->size * (20 / kPixelsPerUnit));
  std::vector<Rgb> behind;
  for (int y = 0; y < disc.image.height; y += 5)
    for (int x = 0; x < disc.image.width; x += 5)
      if (const uint8_t* p = disc.image.at(x, y); p[3] == 255)
        behind.push_back({p[0] / 255.f * sr->color.r, p[1] / 255.f * sr->color.g, p[2] / 255.f * sr->color.b});
  ASSERT_GT(behind.size(), 1000u);
  // Every bullet the stage's guns fire, and the ship's own shot.
  std::set<std::string> shots;
  std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      for (auto& [k, v] : j.items())
        if (k == "bulletPrefab" && v.is_string()) shots.insert(v.get<std::string>().substr(v.get<std::string>().find('/') + 1));
        else collect(v);
    } else if (j.is_array()) {
      for (auto& v : j) collect(v);
    }
  };
  collect(DumpWorld(w, nullptr));
  EXPECT_TRUE(shots.count("shots/player_shot")) << "the ship's shot";
  EXPECT_GE(shots.size(), 3u);
  std::vector<Look> looks;
  for (const std::string& s : shots) looks.push_back(ShotLook(assets, s));
  for (const Look& look : looks) {
    const std::string& s = look.shot;
    SpriteRaster r = Raster(assets, look.sprite, look.size);
    std::vector<float> bright, colour;
    for (const Rgb& bg : behind) {
      Standing st = StandingOut(r, look, bg);
      bright.push_back(st.brightness);
      colour.push_back(st.colour);
    }
    auto worstTenth = [](std::vector<float>& v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 10];
    };
    const float b = worstTenth(bright), c = worstTenth(colour);
    EXPECT_GE(b, 0.2f) << s << " (" << look.sprite << ") fades into the sun: over a tenth of the disc only " << int(b * 100)
                       << "% of it is 3:1 brighter or darker";
    EXPECT_GE(c, 0.5f) << s << " (" << look.sprite << ") fades into the sun: over a tenth of the disc only " << int(c * 100)
                       << "% of it is plainly another colour";
  }
  Registry::instance().restoreStatics();
}

// Each stage's set piece (a planet, a moon, a ring, a sun, a gate, the signal) comes to rest
// somewhere of its own: where the pieces a stage leaves in view settle, taken together, lies
// at least 2.5 world units from where any other stage's settle.
TEST(StageLooks, EachStagesSetPieceSettlesInAPlaceOfItsOwn) {
  struct Rest {
    std::string stage;
    Vec2 at;
    int pieces;
  };
  std::vector<Rest> rests;
  for (int n = 1; n <= 9; ++n) {
    Registry::instance().restoreStatics();
    Assets assets{{NH_DEFAULT_ASSETS}};
    World w;
    assets.attach(w);
    w.setFixedStep(true);
    const std::string stage = "Stage" + std::to_string(n);
    ASSERT_TRUE(w.loadSceneNow(stage)) << ::testing::PrintToString(w.takeErrors());
    Rest r{stage, {0, 0}, 0};
    for (const BgFlow* f : w.findAllOfType<BgFlow>(true)) {
      const Entity& e = f->entity();
      if (!e.get<SpriteRenderer>()) continue;  // a scrolling layer
      const Vec2 rest{std::min(e.position().x, f->stoppoint.x), e.position().y};
      if (std::fabs(rest.x) > w.cameraHalfWidth() || std::fabs(rest.y) > w.cameraHalfHeight()) continue;  // passed by
      r.at = r.at + rest;
      ++r.pieces;
    }
    if (r.pieces) {
      r.at = r.at * (1.f / float(r.pieces));
      rests.push_back(r);
    }
  }
  Registry::instance().restoreStatics();
  EXPECT_GE(rests.size(), 6u) << "most stages have a set piece";
  for (size_t i = 0; i < rests.size(); ++i)
    for (size_t j = i + 1; j < rests.size(); ++j)
      EXPECT_GE((rests[i].at - rests[j].at).length(), 2.5f)
          << rests[i].stage << "'s set piece rests at (" << rests[i].at.x << ", " << rests[i].at.y << "), " << rests[j].stage
          << "'s at (" << rests[j].at.x << ", " << rests[j].at.y << ")";
}

// The HUD has its own band along the top, and it reads over whatever flies beneath: the
// band backs the lives, the special weapon and the score and is drawn under the HUD's own
// items. The ship steered up under it is never hidden: it is drawn over the band, and the
// band fades while it is there.
TEST(StageLooks, TheHudReadsOverTheShipPassingUnderIt) {
  Registry::instance().restoreStatics();
  Assets assets{{NH_DEFAULT_ASSETS}};
  World w;
  assets.attach(w);
  w.setFixedStep(true);
  ASSERT_TRUE(w.loadSceneNow("Stage1")) << ::testing::PrintToString(w.takeErrors());
  w.step(1.f / 60);  // lays out the rects
  Entity* hud = w.find("VarHandler");
  ASSERT_NE(hud, nullptr);
  Entity* band = hud->findPath("Band");
  ASSERT_NE(band, nullptr) << "the HUD has a band";
  const Image* backing = band->get<Image>();
  ASSERT_NE(backing, nullptr);
  EXPECT_GE(backing->color.a, 0.4f) << "it backs the HUD";
  EXPECT_LE(backing->color.a, 0.6f) << "what passes beneath still shows";
  const LocalRect b = ElementBounds(*band);
  for (const char* part : {"Life1", "Special", "Score"}) {
    const LocalRect p = ElementBounds(*hud->findPath(part));
    EXPECT_TRUE(p.min.y >= b.min.y && p.max.y <= b.max.y) << part << " lies inside the band";
  }
  // The ship, steered straight up, flies under the band.
  auto& input = w.system<InputSystem>();
  Entity* ship = nullptr;
  for (int f = 0; f < 60 * 6; ++f) {
    input.setHeldAxes({0, 1});
    w.step(1.f / 60);
    ship = w.findWithTag("Player");
  }
  ASSERT_NE(ship, nullptr);
  const float shipTop = ship->position().y + ship->get<SpriteRenderer>()->size.y / 2;
  ASSERT_GT(shipTop, b.min.y * Canvas::kUnit) << "the ship reaches under the band";
  DrawList list;
  BuildDrawList(w, list);
  auto at = [&](auto pred) {
    for (size_t i = 0; i < list.items.size(); ++i)
      if (pred(list.items[i])) return i;
    return list.items.size();
  };
  const std::string* shipSprite = &ship->get<SpriteRenderer>()->sprite.name;
  const size_t shipAt = at([&](const DrawItem& d) { return d.kind == DrawKind::Sprite && d.name && *d.name == *shipSprite; });
  const size_t bandAt = at([&](const DrawItem& d) {
    return d.kind == DrawKind::Rect && d.color.r == backing->color.r && d.color.g == backing->color.g &&
           d.color.b == backing->color.b;
  });
  const size_t scoreAt = at([&](const DrawItem& d) { return d.kind == DrawKind::Text && d.text && d.text->rfind("Score", 0) == 0; });
  ASSERT_LT(shipAt, list.items.size());
  ASSERT_LT(bandAt, list.items.size()) << "the band is drawn";
  ASSERT_LT(scoreAt, list.items.size());
  EXPECT_LT(bandAt, shipAt) << "the ship is drawn over the band";
  EXPECT_LT(list.items[bandAt].color.a, backing->color.a) << "and the band fades while the ship is under it";
  EXPECT_LT(bandAt, scoreAt) << "the band is drawn under the score";
  Registry::instance().restoreStatics();
}

// Stage8's card promises a gate that opens at the end: with the gatekeeper gone, both halves
// of the gate leave the view (the top one above, the bottom one below) while the ship flies
// out, and not before.
TEST(Stage8Looks, TheGateOpensOnceTheGatekeeperIsGone) {
  Registry::instance().restoreStatics();
  Assets assets{{NH_DEFAULT_ASSETS}};
  World w;
  assets.attach(w);
  w.setFixedStep(true);
  ASSERT_TRUE(w.loadSceneNow("Stage8")) << ::testing::PrintToString(w.takeErrors());
  constexpr float kDt = 1.f / 60;
  auto shield = [&] {
    if (Entity* ship = w.findWithTag("Player")) {
      ship->get<PlayerDamageHandler>()->health = 1000;
      if (Entity* body = ship->findInSubtree("collision")) w.destroy(body);
    }
  };
  Entity* top = w.find("GateTop");
  Entity* bottom = w.find("GateBottom");
  ASSERT_TRUE(top && bottom);
  const float topY = top->position().y, bottomY = bottom->position().y;
  bool fight = false;
  for (int f = 0; f < 60 * 240 && !fight; ++f) {
    w.step(kDt);
    shield();
    Entity* boss = w.find("Boss");
    fight = boss && boss->position().x < w.cameraHalfWidth();
  }
  ASSERT_TRUE(fight) << "the gatekeeper came";
  // The fight: the gate stands shut in the view.
  for (int f = 0; f < 60 * 15; ++f) {
    w.step(kDt);
    shield();
  }
  EXPECT_EQ(top->position().y, topY);
  EXPECT_EQ(bottom->position().y, bottomY);
  const float half = top->get<SpriteRenderer>()->size.x / 2;
  EXPECT_LT(top->position().x - half, 5.f * 16 / 9) << "the gate is in view by the fight";
  w.destroy(w.find("Boss"));
  for (int f = 0; f < 60 * 3; ++f) w.step(kDt);
  const float h = top->get<SpriteRenderer>()->size.y / 2;
  EXPECT_GT(top->position().y - h, 5.f) << "the top half has left the view above";
  EXPECT_LT(bottom->position().y + h, -5.f) << "the bottom half has left the view below";
  Registry::instance().restoreStatics();
}

}  // namespace
}  // namespace nh::game
