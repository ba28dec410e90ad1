#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.h"

namespace nh {

// Makes its entity a canvas: 100 canvas units high, 100 x 16/9 wide, centred on the
// origin, one canvas unit = 0.1 world units. Canvases draw by sortOrder; overlay
// canvases draw over world sprites.
class Canvas : public Component {
 public:
  int sortOrder = 0;
  bool overlay = true;
  static constexpr float kHeight = 100.0f;
  static constexpr float kWidth = 100.0f * 16.0f / 9.0f;
  static constexpr float kUnit = 0.1f;  // world units per canvas unit
  static void describe(Describe<Canvas>& d);
  // Sets the rect, and for a canvas that is not inside another UI element the
  // position and scale above; elements below keep their anchored positions.
  void onCreate() override;
  // A canvas on the screen rather than inside another UI element.
  bool isScreenCanvas() const;
  // The width a screen canvas has on a window of this shape: kWidth, or for an
  // overlay on a window wider than 16:9 the window's whole width.
  float screenWidth(float windowAspect) const;
  static float OverlayWidth(float windowAspect);
  // Resizes the rect's width; elements below keep their anchored positions, so the
  // ones anchored to the sides move with them.
  void setWidth(float w);
};

// A text label drawn with the game font.
class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 5;           // canvas units (letter height)
  std::string align = "center"; // "left", "center", "right"
  static void describe(Describe<Text>& d);
};

// A sprite stretched over the element's rect; a solid rectangle without a sprite.
class Image : public Graphic {
 public:
  SpriteRef sprite;
  static void describe(Describe<Image>& d);
};

// A pressable rectangle (the entity's rect). Events are registered methods on target
// entities; keys are key or gamepad button names bound to this button.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<EventBinding> onClick, onPress, onRelease;
  std::vector<std::string> keys;  // "Space", "Z", "Return", "PadA", ...
  static void describe(Describe<Button>& d);
  // Run the event lists (the routing decides when); each entry reaches its target's method.
  void firePress();
  void fireRelease();
  void fireClick();
  bool pressed() const { return pressedBy_ > 0; }
  int holders() const { return pressedBy_; }
  void onCreate() override;  // reports key names it does not know
  void dumpState(StateWriter& out) const override;

 private:
  friend class UiSystem;
  int pressedBy_ = 0;  // fingers or keys holding it
};

}  // namespace nh
