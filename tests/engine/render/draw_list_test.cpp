// What the draw list holds and in which order: the world, then overlay canvases by
// sortOrder, hierarchy within a canvas, switched-off and inactive things left out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh_scroll.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui.h"

namespace nh {
namespace {

// The one name goes to both the entity and its sprite, so Names() reports a scene in the words its
// case used. The renderer is returned, not the entity, because the cases mostly change renderer
// fields; entity() leads back to the transform.
SpriteRenderer* Sprite(World& w, const char* name, Entity* parent = nullptr, int order = 0) {
  Entity* e = w.create(name, parent);
  auto* s = e->add<SpriteRenderer>();
  s->sprite.name = name;
  s->order = order;
  return s;
}

// With overlay false the canvas is part of the world: its content is listed with the sprites and
// its sortOrder does not lift it over anything.
Entity* OverlayCanvas(World& w, const char* name, int sortOrder, bool overlay = true) {
  Entity* e = w.create(name);
  auto* c = e->add<Canvas>();
  c->sortOrder = sortOrder;
  c->overlay = overlay;
  return e;
}

// The image gets a size of 10 by 10 canvas units and a sprite name. The name matters for Names(),
// which prints an image without one as "rect".
Image* UiImage(World& w, const char* name, Entity* parent, int order = 0) {
  Entity* e = w.create(name, parent);
  e->rect().size = {10, 10};
  auto* im = e->add<Image>();
  im->sprite.name = name;
  im->order = order;
  return im;
}

std::string Names(const DrawList& l) {
  std::string s;
  // The kind is tested first, so a text item prints its string whatever its name pointer holds.
  // For the other kinds a null name means there is no sprite to report, and "rect" stands in for
  // it.
  for (auto& it : l.items) s += (s.empty() ? "" : " ") + (it.kind == DrawKind::Text ? "text:" + *it.text : it.name ? *it.name : std::string("rect"));
  return s;
}

struct OrderCase {
  const char* name;
  // Fills a world that starts empty. The order of creation is part of the case, since it sets the
  // hierarchy order.
  std::function<void(World&)> build;
  // The item names from first drawn to last, joined by single spaces as Names() writes them.
  const char* expected;
};

class DrawOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DrawOrder, ListsWhatShowsInDrawOrder) {
  World w;
  GetParam().build(w);
  DrawList l;
  BuildDrawList(w, l);
  EXPECT_EQ(Names(l), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, DrawOrder,
    ::testing::Values(
        OrderCase{"WorldBeforeOverlayCanvas",
                  [](World& w) {
                    // The overlay image is created before the sprite, so a list that simply
                    // followed creation order would read "hud ship" and fail.
                    UiImage(w, "hud", OverlayCanvas(w, "HUD", 0));
                    Sprite(w, "ship");
                  },
                  "ship hud"},
        OrderCase{"OverlayCanvasesBySortOrder",
                  [](World& w) {
                    // Created with sort orders 5, -2, 1 and expected as -2, 1, 5, so neither
                    // creation order nor its reverse passes.
                    UiImage(w, "top", OverlayCanvas(w, "A", 5));
                    UiImage(w, "under", OverlayCanvas(w, "B", -2));
                    UiImage(w, "middle", OverlayCanvas(w, "C", 1));
                  },
                  "under middle top"},
        OrderCase{"EqualSortOrderKeepsCanvasHierarchyOrder",
                  [](World& w) {
                    UiImage(w, "one", OverlayCanvas(w, "A", 0));
                    UiImage(w, "two", OverlayCanvas(w, "B", 0));
                  },
                  "one two"},
        OrderCase{"HierarchyOrderWithinACanvasThenOrder",
                  [](World& w) {
                    Entity* c = OverlayCanvas(w, "HUD", 0);
                    // Order 5 on the panel and -3 on its later sibling would swap them if order
                    // came first. Hierarchy wins: the panel, then its child, then the sibling.
                    Image* panel = UiImage(w, "panel", c, 5);
                    UiImage(w, "icon", &panel->entity());
                    UiImage(w, "later", c, -3);
                  },
                  "panel icon later"},
        OrderCase{"ImageThenTextOnOneEntity",
                  [](World& w) {
                    Entity* c = OverlayCanvas(w, "HUD", 0);
                    Entity* b = w.create("Button", c);
                    b->rect().size = {30, 10};
                    // The text is added before the image, yet the image is expected first: the
                    // kind of component decides, not the order of adding. The image has no sprite
                    // name and so prints as "rect".
                    b->add<Text>()->text = "Go";
                    b->add<Image>();
                  },
                  "rect text:Go"},
        OrderCase{"WorldByOrderThenFartherFirst",
                  [](World& w) {
                    // Order sorts first: -1, then the two at 0, then 1. The tie at 0 is broken by
                    // depth, where z = 5 is farther than z = 0, so "far" comes before "near".
                    Sprite(w, "front", nullptr, 1);
                    Sprite(w, "near");
                    Sprite(w, "far")->entity().setLocalPosition({0, 0, 5});
                    Sprite(w, "back", nullptr, -1);
                  },
                  "back far near front"},
        OrderCase{"WorldCanvasContentStaysInTheWorld",
                  [](World& w) {
                    // The overlay's -10 is below the stage's 0, yet it is still drawn last. The
                    // sort orders of overlays are not weighed against world content.
                    UiImage(w, "hud", OverlayCanvas(w, "HUD", -10));
                    Sprite(w, "stage", OverlayCanvas(w, "Stage", 0, false));
                  },
                  "stage hud"},
        OrderCase{"InactiveAndSwitchedOffAreLeftOut",
                  [](World& w) {
                    Sprite(w, "shown");
                    Sprite(w, "off")->setEnabled(false);
                    // The child itself stays enabled and active; it is left out because its parent
                    // is inactive. The parent is switched off after the child exists, so the state
                    // has to reach entities already there.
                    Entity* hidden = w.create("Hidden");
                    Sprite(w, "child", hidden);
                    hidden->setActive(false);
                    // A sprite that would leave no mark is dropped as well: this one has zero
                    // alpha, the next has no sprite name.
                    Sprite(w, "clear")->color.a = 0;
                    Sprite(w, "unnamed")->sprite.name.clear();
                  },
                  "shown"},
        OrderCase{"OutOfViewIsLeftOut",
                  [](World& w) {
                    // One sprite leaves the view sideways and one upwards, so both axes are
                    // checked. The one at the edge shows that the test uses the sprite's extent
                    // and not its centre alone.
                    Sprite(w, "left")->entity().setLocalPosition({-12, 0, 0});
                    Sprite(w, "edge")->entity().setLocalPosition({9.2f, 0, 0});  // half of it on screen
                    Sprite(w, "above")->entity().setLocalPosition({0, 7, 0});
                  },
                  "edge"},
        OrderCase{"DrawAboveLiftsAWorldEntityBetweenOverlays",
                  [](World& w) {
                    UiImage(w, "menu", OverlayCanvas(w, "Menu", 30));
                    UiImage(w, "controls", OverlayCanvas(w, "Controls", 20));
                    Entity* stage = OverlayCanvas(w, "Stage", 0, false);
                    Sprite(w, "rock", stage);
                    SpriteRenderer* ship = Sprite(w, "ship", stage, 5);
                    // 25 falls between the controls at 20 and the menu at 30. The children are
                    // lifted along with the ship and sorted among themselves by order: flame 4,
                    // ship 5, shield 6. The rock on the same stage stays in the world.
                    ship->entity().add<DrawAbove>()->sortOrder = 25;
                    Sprite(w, "shield", &ship->entity(), 6);
                    Sprite(w, "flame", &ship->entity(), 4);
                  },
                  "rock controls flame ship shield menu"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawList, QuadsFollowTheirEntities) {
  World w;
  SpriteRenderer* s = Sprite(w, "ship");
  s->size = {2, 1};
  Entity& e = s->entity();
  e.setLocalPosition({3, -1, 0});
  e.setLocalRotation(90);
  // Size and scale multiply: 2 by 1 at scale 2 gives axes of length 4 and 2. Turned by 90 degrees,
  // the x axis becomes (0, 4) in a and b, and the y axis (-2, 0) in c and d.
  e.setLocalScale({2, 2, 1});
  Entity* hud = OverlayCanvas(w, "HUD", 0);
  Entity* panel = w.create("Panel", hud);
  panel->rect().size = {20, 10};
  panel->rect().pivot = {0, 0};  // the rect grows right and up from the point
  panel->setAnchoredPosition({10, 0});
  // Without a sprite name the image becomes a plain DrawKind::Rect, which is checked below.
  panel->add<Image>();
  DrawList l;
  BuildDrawList(w, l);
  // An assertion that stops the test, because the items are indexed straight after it.
  ASSERT_EQ(l.items.size(), 2u);
  const DrawItem& q = l.items[0];
  EXPECT_NEAR(q.tx, 3, 1e-5f);
  EXPECT_NEAR(q.ty, -1, 1e-5f);
  // The sprite's x axis (2 wide, scale 2) now points up.
  EXPECT_NEAR(q.a, 0, 1e-5f);
  EXPECT_NEAR(q.b, 4, 1e-5f);
  EXPECT_NEAR(q.c, -2, 1e-5f);
  EXPECT_NEAR(q.d, 0, 1e-5f);
  const DrawItem& r = l.items[1];
  EXPECT_EQ(r.kind, DrawKind::Rect);
  // Canvas units are a tenth of a world unit: centre at (10 + 10, 5) canvas units.
  EXPECT_NEAR(r.tx, 2.0f, 1e-5f);
  EXPECT_NEAR(r.ty, 0.5f, 1e-5f);
  // The rect is not rotated, so a and d are its full width and height in world units: 20 / 10 = 2
  // and 10 / 10 = 1.
  EXPECT_NEAR(r.a, 2.0f, 1e-5f);
  EXPECT_NEAR(r.d, 1.0f, 1e-5f);
}

TEST(DrawList, FadesShowInTheColour) {
  World w;
  Entity* hud = OverlayCanvas(w, "HUD", 0);
  Entity* label = w.create("Label", hud);
  label->rect().size = {40, 8};
  Text* t = label->add<Text>();
  t->text = "Ready";
  t->fontSize = 6;
  t->color = {1, 0.5f, 0, 1};
  // A fade of zero duration takes effect at once, so no step is needed before the list is built.
  // It scales only alpha: 1 * 0.25 = 0.25, while green stays at 0.5.
  t->crossFadeAlpha(0.25f, 0, false);
  DrawList l;
  BuildDrawList(w, l);
  ASSERT_EQ(l.items.size(), 1u);
  EXPECT_FLOAT_EQ(l.items[0].color.a, 0.25f);
  EXPECT_FLOAT_EQ(l.items[0].color.g, 0.5f);
  EXPECT_NEAR(l.items[0].fontSize, 0.6f, 1e-5f);  // canvas units to world units
  t->crossFadeAlpha(0, 0, false);
  // The same list is reused on purpose. It must come back empty, which shows both that fully faded
  // text is left out and that building replaces the earlier content.
  BuildDrawList(w, l);
  EXPECT_TRUE(l.items.empty());
}

TEST(DrawList, GuiCommandsByDepthOverEverything) {
  World w;
  Sprite(w, "ship");
  w.step(1.f / 60);
  // Depth and colour are state that later calls pick up, so they are set before each draw. The
  // depth 5 command is issued first but listed second, after the one at depth 1.
  w.gui().depth = 5;
  w.gui().color = {0, 0, 0, 0.5f};
  w.gui().drawRect({0, 0, 1280, 720});
  w.gui().depth = 1;
  w.gui().drawTexture({10, 10, 20, 20}, "icon");
  DrawList l;
  BuildDrawList(w, l);
  // The sprite is the only entry in items; gui commands are kept in their own list.
  ASSERT_EQ(l.items.size(), 1u);
  ASSERT_EQ(l.gui.size(), 2u);
  ASSERT_NE(l.gui[0].texture, nullptr);
  EXPECT_EQ(*l.gui[0].texture, "icon");
  // A plain rectangle has no texture, and the null pointer is how it is told from a textured one.
  EXPECT_EQ(l.gui[1].texture, nullptr);
  EXPECT_FLOAT_EQ(l.gui[1].color.a, 0.5f);
  EXPECT_FLOAT_EQ(l.gui[1].rect.w, 1280);
}

TEST(MeshScroll, AdvancesOnGameTimeWhileSwitchedOn) {
  World w;
  w.setFixedStep(true);
  Entity* e = w.create("Sky");
  auto* m = e->add<MeshRenderer>();
  m->material.name = "sky";
  m->scrollSpeed = {0.5f, -0.25f};
  auto* still = w.create("Still")->add<MeshRenderer>();
  // Ten steps of 0.1 make one second, so the offset equals the speed: 0.5 and -0.25. A negative
  // offset keeps its sign and is not wrapped to 0.75.
  for (int i = 0; i < 10; ++i) w.step(0.1f);
  EXPECT_NEAR(m->textureOffset.x, 0.5f, 1e-5f);
  EXPECT_NEAR(m->textureOffset.y, -0.25f, 1e-5f);
  EXPECT_EQ(still->textureOffset, Vec2(0, 0));
  w.setTimeScale(0);
  w.step(0.1f);
  EXPECT_NEAR(m->textureOffset.x, 0.5f, 1e-5f);
  w.setTimeScale(2);
  // The time scale is already 2 here, so only the disabled renderer can be holding the offset
  // still.
  m->setEnabled(false);
  w.step(0.1f);
  EXPECT_NEAR(m->textureOffset.x, 0.5f, 1e-5f);
  m->setEnabled(true);
  // One step at double time adds 0.5 * 0.1 * 2 = 0.1, taking 0.5 to 0.6. The steps spent paused or
  // disabled are not made up.
  w.step(0.1f);
  EXPECT_NEAR(m->textureOffset.x, 0.6f, 1e-5f);
  EXPECT_EQ(w.system<MeshScrollSystem>().count(), 2u);
  w.destroy(e);
  // The count is read after one more step, which gives the system a chance to drop the destroyed
  // renderer.
  w.step(0.1f);
  EXPECT_EQ(w.system<MeshScrollSystem>().count(), 1u);  // the destroyed one is let go
}

// A scroll that has run for days: whole repeats are dropped, so the step still moves it.
TEST(MeshScroll, FarOutTheStepStillMovesIt) {
  World w;
  w.setFixedStep(true);
  auto* m = w.create("Sky")->add<MeshRenderer>();
  m->scrollSpeed = {0.01f, -0.01f};
  // Floats near 1048576 are 0.125 apart, so adding a step of 0.01 * 0.1 = 0.001 directly would
  // change nothing. With the whole repeats dropped, 0.5 grows by ten such steps to 0.51, and the
  // negative side mirrors it.
  m->textureOffset = {1048576.5f, -1048576.5f};
  for (int i = 0; i < 10; ++i) w.step(0.1f);
  EXPECT_NEAR(m->textureOffset.x, 0.51f, 1e-5f);
  EXPECT_NEAR(m->textureOffset.y, -0.51f, 1e-5f);
}

TEST(MeshScroll, TheListCarriesOffsetAndTiling) {
  World w;
  auto* m = w.create("Sky")->add<MeshRenderer>();
  m->material.name = "sky";
  // No step runs in this test, and 2.25 must arrive unchanged: building the list does not wrap the
  // offset itself.
  m->textureOffset = {2.25f, 0};
  m->tiling = {3, 1};
  DrawList l;
  BuildDrawList(w, l);
  ASSERT_EQ(l.items.size(), 1u);
  EXPECT_EQ(l.items[0].kind, DrawKind::Mesh);
  EXPECT_EQ(l.items[0].uvOffset, Vec2(2.25f, 0));
  EXPECT_EQ(l.items[0].uvRepeat, Vec2(3, 1));
}

}  // namespace
}  // namespace nh

#include "engine/ui/ui_system.h"

namespace nh {
namespace {

TEST(DrawListButtons, AHeldButtonDrawsDarkerUntilReleased) {
  World w;
  Entity* canvas = OverlayCanvas(w, "HUD", 0);
  Image* im = UiImage(w, "Fire", canvas);
  im->color = {1, 0.5f, 1, 0.8f};
  im->entity().add<Button>();
  auto colourNow = [&] {
    // The step comes before the list so that a pointer event queued by the test has reached the
    // button when its colour is read.
    w.step(1.0f / 60.0f);
    DrawList dl;
    BuildDrawList(w, dl);
    EXPECT_EQ(dl.items.size(), 1u);
    // An ASSERT cannot be used in a lambda that returns a value, so the empty list is guarded here
    // and the expectation above reports it.
    return dl.items.empty() ? Color{} : dl.items[0].color;
  };
  EXPECT_EQ(colourNow(), (Color{1, 0.5f, 1, 0.8f}));
  w.system<InputSystem>().pointerDown(0, {0, 0});
  Color held = colourNow();
  // Held, the colour channels are multiplied by 0.7: 1 becomes 0.7 and 0.5 becomes 0.35. Alpha is
  // not touched.
  EXPECT_NEAR(held.r, 0.7f, 1e-5);
  EXPECT_NEAR(held.g, 0.35f, 1e-5);
  EXPECT_NEAR(held.a, 0.8f, 1e-5) << "transparency stays";
  w.system<InputSystem>().pointerUp(0, {0, 0});
  // Compared exactly: the darkening must not be written into the image's own colour, or it would
  // remain after release.
  EXPECT_EQ(colourNow(), (Color{1, 0.5f, 1, 0.8f}));
}

}  // namespace
}  // namespace nh
