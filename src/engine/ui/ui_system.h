#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/gui.h"
#include "engine/core/system.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui.h"

namespace nh {

class PointerTarget;
class SeeThrough;
class TouchControls;

// ---- canvas geometry ----
// Pointer positions are canvas units of the screen: origin at the view centre, y up,
// 100 high; one canvas unit is Canvas::kUnit world units.
inline Vec3 CanvasToWorld(Vec2 c) { return {c.x * Canvas::kUnit, c.y * Canvas::kUnit, 0}; }
inline Vec2 WorldToCanvas(Vec3 w) { return {w.x / Canvas::kUnit, w.y / Canvas::kUnit}; }
// A window pixel to canvas units, given where the letterboxed 16:9 view sits in the
// window (pixels, top-left origin); and back.
Vec2 PixelToCanvas(Vec2 pixel, PixelRect view);
Vec2 CanvasToPixel(Vec2 canvas, PixelRect view);

// An element's rectangle in its own local units (pivot at the origin). An entity
// without a rect transform counts as 100 x 100 about its position, as it draws.
struct LocalRect {
  Vec2 min, max;
  Vec2 centre() const { return (min + max) * 0.5f; }
};
LocalRect ElementRect(const Entity& e);
// Whether a canvas point falls inside the element's (possibly rotated) rectangle.
bool ElementContains(const Entity& e, Vec2 canvas);
// The element's rectangle centre, and its axis-aligned bounds, in canvas units.
Vec2 ElementCentre(const Entity& e);
LocalRect ElementBounds(const Entity& e);

// Routes fingers and keys to buttons (and to pointer targets such as the joystick) and
// runs the cross-fades. It takes the events the InputSystem applied in this frame's
// input phase, in the order they were fed, with scripted button actions in their place
// among them, so button handlers always run in frame step 1, also while the time scale
// is 0.
//
// A finger going down is offered to the topmost active, switched-on, interactable
// button under it, or to a pointer target that takes it, whichever draws later (an
// overlay canvas over the world, then canvas sortOrder, then hierarchy order). The
// button is pressed then; it is released when that finger lifts and clicked when it
// lifts over the button while the button is still interactable. Every finger is
// routed on its own. A key bound to buttons (Button::keys) presses every active,
// switched-on, interactable one on the frame it goes down and releases and clicks
// them when it comes up. A button held by several fingers or keys is pressed by the
// first and released by the last. A press is always followed by its release, even
// when the button has since become non-interactable; only the click is withheld.
class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(World& w) : w_(w) { w.system<InputSystem>(); }

  // ---- scripted actions (fingers and keys come through the InputSystem) ----
  // Scripted actions on one button, whatever covers it; a button that is not
  // interactable (or inactive, or switched off) ignores press and click. Release
  // ends a scripted press with a click; without one it runs the release handlers.
  void pressButton(Button& b);
  void releaseButton(Button& b);
  void clickButton(Button& b);  // press, release, click

  // ---- state as of the last input phase ----
  // The button a finger going down here would press (nullptr when a pointer target or
  // nothing would take it).
  Button* buttonAt(Vec2 canvas) const;

  // Where the buttons are, bottom-most first, for front ends (focus, hints, mapping).
  struct ButtonPlace {
    Button* button;
    LocalRect bounds;  // canvas units
    bool interactable;
  };
  std::vector<ButtonPlace> buttonPlaces() const;

  // ---- touch controls, hidden while keys were used last (InputSystem::lastInput) ----
  void addControls(TouchControls* c);
  void removeControls(TouchControls* c);
  // ---- overlays that fade where something flies beneath them ----
  void addSeeThrough(SeeThrough* s);
  void removeSeeThrough(SeeThrough* s);

  // ---- cross-fades ----
  // Graphic calls this when a fade starts; fadePhase advances it until it ends.
  void trackFade(Graphic& g);
  size_t fadesRunning() const { return fades_.size(); }

  void inputPhase(World&) override;
  void fadePhase(World&) override;
  int order() const override { return SystemOrder::kUi; }

 private:
  enum class Kind { Press, Release, Click };
  struct Event {
    Kind kind;
    Ref<Button> button;
    size_t before = 0;  // the input events fed ahead of it (InputSystem::queuedCount)
  };
  struct Finger {
    Vec2 at;
    Ref<Button> button;
    Ref<Component> target;  // a PointerTarget
  };
  struct Candidate {
    Entity* entity = nullptr;
    Button* button = nullptr;
    Component* target = nullptr;
    uint32_t pass = 0, group = 0, seq = 0;
    int sortOrder = 0;
  };

  void apply(const Event& ev);
  void apply(const InputSystem::Event& ev);
  void down(int finger, Vec2 at);
  void move(int finger, Vec2 at);
  void up(int finger, Vec2 at);
  void press(Button& b);
  void release(Button& b, bool click);
  std::vector<Candidate> candidates() const;  // draw order, bottom first
  const Candidate* topmostAt(const std::vector<Candidate>& all, Vec2 at) const;

  World& w_;
  std::vector<Event> queue_;
  std::map<int, Finger> fingers_;
  std::map<std::string, std::vector<Ref<Button>>> keyPresses_;
  std::vector<Ref<Button>> scriptHeld_;
  std::vector<Ref<Graphic>> fades_;
  std::vector<TouchControls*> controls_;  // switched on and active; onDisable takes them out
  std::vector<SeeThrough*> seeThrough_;   // likewise
  float canvasAspect_ = 16.f / 9.f;  // the window shape the screen canvases were sized for
};

// Usable by pointer, keys and scripts: active, switched on, interactable.
bool ButtonUsable(const Button& b);

}  // namespace nh
