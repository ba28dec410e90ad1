#pragma once
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace nh {

class World;

// What a player sees in one frame, and nothing more: the shapes of active things
// that overlap the view, the buttons on screen and the texts shown. The pilot builds
// one every frame from the world's public API; it never keeps a pointer into it.
struct SeenThing {
  std::string tag, name;  // the kind: what it looks like
  Vec2 at;                // world units, the centre of its outline
  Vec2 half;              // half of its outline's width and height
};

struct SeenButton {
  std::string label;         // the text on it, as shown
  std::vector<std::string> keys;  // the keys printed beside it on a keyboard (bindings)
  Vec2 centre;               // canvas units
  bool usable = false;       // drawn as usable (not faded or locked)
  bool onTop = false;        // a tap at its centre reaches it (known for labelled buttons)
};

struct VisibleView {
  float halfW = 0, halfH = 0;  // the view rectangle about the origin, world units
  std::vector<SeenThing> things;
  std::vector<SeenButton> buttons;
  std::vector<std::string> texts;  // every text drawn, in draw order

  bool shows(const std::string& text) const;  // some drawn text contains it
  const SeenThing* first(const std::string& tag) const;
  const SeenButton* button(const std::string& label) const;
};

// Reads the present frame. The world is not changed (UI geometry is computed, not stored).
VisibleView SeeWorld(World& w);

}  // namespace nh
