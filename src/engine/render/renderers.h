#pragma once
#include "engine/core/entity.h"
#include "engine/core/registry.h"

namespace nh {

// Draws a vector sprite at its entity, size in local units; switchable.
class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  Color color = Color::White();
  Vec2 size{1, 1};
  int order = 0;          // within the layer of its canvas or the world
  bool additive = false;  // glows and explosions
  static void describe(Describe<SpriteRenderer>& d);
};

// A quad showing a material that repeats horizontally, scrolled by textureOffset
// (the scrolling backgrounds).
class MeshRenderer : public Component {
 public:
  MaterialRef material;
  Vec2 size{10, 10};          // local units
  Vec2 textureOffset{0, 0};   // in texture repeats
  Color color = Color::White();
  int order = 0;
  Vec2 tiling{1, 1};          // texture repeats across the quad
  Vec2 scrollSpeed{0, 0};     // texture repeats per second of game time, added to textureOffset
  static void describe(Describe<MeshRenderer>& d);
  // Moves the picture by `by` repeats. A scroll runs for as long as the scene does:
  // whole repeats, which look the same, are dropped once the offset is far out, so a
  // frame's step still moves it after hours.
  void scroll(Vec2 by);
  void onEnable() override;
  void onDisable() override;
};

// Lifts a world entity and everything below it over the overlay canvases of a lower
// sortOrder (the ship over the on-screen controls): drawn with the overlays, where it
// stands in the world, shaking with the world and in the world's order among its parts.
class DrawAbove : public Component {
 public:
  int sortOrder = 0;  // drawn over overlay canvases of a lower sortOrder, under those of a higher
  static void describe(Describe<DrawAbove>& d);
};

}  // namespace nh
