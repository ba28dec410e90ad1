#pragma once
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace nh {

struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;  // top-left origin, logical view pixels
};

// Immediate-mode drawing over everything, rebuilt every GUI pass. Rectangles are in
// the logical view's pixels; an edge on or beyond the view's edge reaches on over the
// letterbox bar beyond it, so a full-view cover covers the whole window. Alphas
// outside 0..1 draw as none or full.
class Gui {
 public:
  struct Command {
    PixelRect rect;
    Color color;
    std::string texture;  // empty: a solid colour
    int depth = 0;        // higher draws later
  };
  Color color = Color::White();  // tint for the next draws
  int depth = 0;
  void drawTexture(PixelRect r, const std::string& texture) { commands_.push_back({r, color, texture, depth}); }
  void drawRect(PixelRect r) { commands_.push_back({r, color, {}, depth}); }
  // A one-pixel texture of `fill` stretched over r, under the tint.
  void drawTexture(PixelRect r, Color fill) {
    commands_.push_back({r, {color.r * fill.r, color.g * fill.g, color.b * fill.b, color.a * fill.a}, {}, depth});
  }
  const std::vector<Command>& commands() const { return commands_; }
  void begin() { commands_.clear(); color = Color::White(); depth = 0; }

 private:
  std::vector<Command> commands_;
};

}  // namespace nh
