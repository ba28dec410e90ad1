#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/gui.h"
#include "engine/math/vec.h"

namespace nh {

class World;

enum class DrawKind : uint8_t { Mesh, Rect, Sprite, Text };
enum class Blend : uint8_t { Alpha, Additive };
enum class TextAlign : uint8_t { Left, Center, Right };

// One thing to draw, in world units (origin at the view centre, y up). The quad is
// the unit square [-0.5, 0.5]^2 mapped by x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// Names and texts point into the world's components: a list is good until the world
// next steps.
struct DrawItem {
  DrawKind kind = DrawKind::Sprite;
  Blend blend = Blend::Alpha;
  TextAlign align = TextAlign::Center;
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Color color;
  const std::string* name = nullptr;  // sprite (Sprite, Rect) or material (Mesh); null: a plain rectangle
  const std::string* text = nullptr;  // Text
  float fontSize = 0;                 // Text: letter height in world units
  bool silhouette = false;            // Sprite: its shape alone, in `color` (a flash)
  bool inView = false;                // among the overlays, yet cut to the world's view (DrawAbove)
  Vec2 uvOffset{0, 0}, uvRepeat{1, 1};  // Mesh
};

// A GUI pass rectangle, in the logical view's pixels (top-left origin).
struct GuiItem {
  PixelRect rect;
  Color color;
  const std::string* texture = nullptr;  // a material or sprite; null: solid colour
};

// Everything a back end draws for one frame, in order: `items`, then `gui` over them,
// then `topmost` (what the front end puts over the game itself: a full-screen ad).
// Order: first what is not under an overlay canvas (the world: by the sortOrder of a
// world canvas it is under, then `order`, then farther z first, then hierarchy), then
// overlay canvases by sortOrder (then hierarchy order of the canvases); within one,
// hierarchy order, then `order`, then meshes, images, sprites, text of one entity.
// Only entities active in the hierarchy with the component switched on draw; things
// wholly outside the view are left out (overlay canvases: outside the window).
// Effects act here: a tween scales, moves, tints and flashes what is below it, a
// particle burst adds its sprites, camera shakes move the world's items (not the
// overlay canvases', nor the meshes of the backgrounds, which span the view exactly),
// touch controls draw translucent, or fade out while keys are in use.
struct DrawList {
  std::vector<DrawItem> items;
  std::vector<GuiItem> gui;
  std::vector<DrawItem> topmost;  // world units like `items`; left empty by BuildDrawList
  float screenW = 1280, screenH = 720;  // the logical view the GUI rectangles refer to
  Vec2 viewHalf{5.f * 16.f / 9.f, 5.f};  // world units from the centre to the view's edges
  // Items from here on are on overlay canvases, which may reach past the view's sides
  // to overlayHalf.x on a window wider than 16:9.
  size_t overlayFrom = 0;
  Vec2 overlayHalf{5.f * 16.f / 9.f, 5.f};
  Vec2 cameraOffset{0, 0};  // the shake the world's items were moved by

  // Scratch kept between frames so building does not allocate once warm: a packed
  // sort key per item (compared as hi, then lo) and the items in visiting order.
  struct Key {
    uint64_t hi, lo;
    bool operator<(const Key& o) const { return hi != o.hi ? hi < o.hi : lo < o.lo; }
  };
  std::vector<Key> keys;
  std::vector<DrawItem> unsorted;
};

void BuildDrawList(World& w, DrawList& out);

}  // namespace nh
