/*
 * Translates SDL events into the game's input events and queues them until fill() moves them into
 * a frame's record. handle() sorts each event by type and passes it to pointer(), key() or
 * setPad(), which compare it with the remembered state and queue only what counts. That state
 * (pointers down, keys held, stick position) also lets releaseAll() lift everything when focus
 * goes. setWindow() should follow the window's size, since both the letterbox mapping and the
 * touch coordinates depend on it.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>

#include "engine/input/keys.h"
#include "session/input_kinds.h"

namespace nh {

SdlInput::~SdlInput() {
  for (auto& [id, p] : pads_) SDL_GameControllerClose(p);
}

void SdlInput::setWindow(float w, float h) {
  lb_ = FitLetterbox(w, h);
  winW_ = w;
  winH_ = h;
}

// Left and right modifiers share one name, and letters are named in upper case: SDLK_c is 2 past
// SDLK_a, giving "C". A name IsKeyName() refuses comes back empty, which key() ignores.
std::string SdlInput::KeyName(SDL_Keycode k) {
  std::string n;
  switch (k) {
    case SDLK_SPACE: n = "Space"; break;
    case SDLK_RETURN: case SDLK_KP_ENTER: n = "Return"; break;
    case SDLK_ESCAPE: n = "Escape"; break;
    case SDLK_AC_BACK: n = "Back"; break;
    case SDLK_TAB: n = "Tab"; break;
    case SDLK_BACKSPACE: n = "Backspace"; break;
    case SDLK_LSHIFT: case SDLK_RSHIFT: n = "Shift"; break;
    case SDLK_LCTRL: case SDLK_RCTRL: n = "Ctrl"; break;
    case SDLK_LALT: case SDLK_RALT: n = "Alt"; break;
    case SDLK_LEFT: n = "Left"; break;
    case SDLK_RIGHT: n = "Right"; break;
    case SDLK_UP: n = "Up"; break;
    case SDLK_DOWN: n = "Down"; break;
    default:
      if (k >= SDLK_a && k <= SDLK_z) n = std::string(1, char('A' + (k - SDLK_a)));
      else if (k >= SDLK_0 && k <= SDLK_9) n = std::string(1, char('0' + (k - SDLK_0)));
  }
  return IsKeyName(n) ? n : std::string();
}

// Each name starts with "Pad"; handle() relies on that prefix to find the buttons to release when
// the last controller goes.
std::string SdlInput::PadButtonName(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "PadA";
    case SDL_CONTROLLER_BUTTON_B: return "PadB";
    case SDL_CONTROLLER_BUTTON_X: return "PadX";
    case SDL_CONTROLLER_BUTTON_Y: return "PadY";
    case SDL_CONTROLLER_BUTTON_BACK: return "PadBack";
    case SDL_CONTROLLER_BUTTON_START: return "PadStart";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "PadLeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "PadRightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "PadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "PadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "PadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "PadRight";
    default: return {};
  }
}

// Gives a new finger the lowest free number: with 1 and 2 down, lifting 1 makes the next finger 1
// again. Without `create` an unknown finger gets -1, so motion after releaseAll() starts nothing.
int SdlInput::fingerSlot(SDL_FingerID f, bool create) {
  auto it = fingers_.find(f);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = 1;  // 0 is the mouse
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& kv) { return kv.second == id; })) ++id;
  fingers_[f] = id;
  return id;
}

void SdlInput::setView(float w, float h, float windowAspect) {
  // A minimised window has no view; a sliver of one is held to what a recording keeps.
  if (!(w >= 1 && h >= 1 && windowAspect > 0)) return;
  w = std::min(w, kMaxView);
  h = std::min(h, kMaxView);
  windowAspect = std::clamp(windowAspect, kMinAspect, kMaxAspect);
  if (Vec2{w, h} == view_ && windowAspect == aspect_) return;
  // A view still at its default marks the first call, which sets the starting size without
  // queueing an event.
  const bool first = view_ == Vec2{};
  view_ = {w, h};
  aspect_ = windowAspect;
  if (!first) events_.push_back(InputEvent::Resized(view_, aspect_));
}

// Only a "down" inside the view enters down_; moves and the "up" are followed only for numbers
// found there. So each press the game sees gets its up, even when the finger ends in a bar.
void SdlInput::pointer(const char* phase, int id, float wx, float wy) {
  using K = InputEvent::Kind;
  Vec2 c = WindowToCanvas(lb_, wx, wy);
  std::string p = phase;
  if (p == "down") {
    if (!InView(c, TouchHalfWidth(winW_, winH_))) return;  // a touch in a bar presses nothing
    down_[id] = c;
    events_.push_back(InputEvent::Pointer(K::PointerDown, id, c));
    return;
  }
  auto it = down_.find(id);
  if (it == down_.end()) return;  // went down in a bar, or never
  it->second = ClampToView(c, TouchHalfWidth(winW_, winH_));  // dragged into a bar: held at the edge
  events_.push_back(InputEvent::Pointer(p == "up" ? K::PointerUp : K::PointerMove, id, it->second));
  // Erased only after the event is queued, as the event takes its place from this entry.
  if (p == "up") down_.erase(it);
}

// Queues changes only: a second down, or an up for a name that isn't held, is dropped. Names not
// seen before count as up.
void SdlInput::key(const std::string& name, bool down) {
  if (name.empty()) return;
  bool& h = held_[name];
  if (h == down) return;
  h = down;
  events_.push_back(InputEvent::Key(name, down));
}

void SdlInput::setPad(Vec2 v) {
  if (v == pad_) return;
  pad_ = v;
  events_.push_back(InputEvent::WithAt(InputEvent::Kind::PadStick, v));
}

bool SdlInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // the finger events carry it
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      // A press while already down or a release while up is dropped, such as the real release
      // arriving after releaseAll() has lifted the mouse.
      if ((e.type == SDL_MOUSEBUTTONDOWN) == mouseDown_) return true;
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      pointer(mouseDown_ ? "down" : "up", 0, float(e.button.x), float(e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      if (mouseDown_) pointer("move", 0, float(e.motion.x), float(e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a finger going down may get a new number; the others must already have one.
      int id = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) return true;
      const char* ph = e.type == SDL_FINGERDOWN ? "down" : e.type == SDL_FINGERUP ? "up" : "move";
      // SDL gives touch places as fractions of the window: x 0.25 in a window 1280 wide is 320.
      pointer(ph, id, e.tfinger.x * winW_, e.tfinger.y * winH_);
      // The number is freed after the up event has used it.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is not a new press.
      if (e.type == SDL_KEYDOWN && e.key.repeat) return true;
      key(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_IsGameController(e.cdevice.which))
        if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) {
          // `which` is a device index when a controller is added but an instance id when it is
          // removed, so pads_ is keyed by the instance id.
          SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p));
          // Opening a controller again adds a reference to it; this close gives the extra one back
          // and leaves the first in place.
          if (pads_.count(id)) SDL_GameControllerClose(p);  // already open
          else pads_[id] = p;
        }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      // Buttons are held by name, not by controller, so they are released only when no controller
      // is left to hold them.
      if (pads_.empty()) {
        // key() finds each name already in held_ and inserts nothing, so calling it inside this
        // loop is fine.
        for (auto& [name, h] : held_)
          if (h && name.rfind("Pad", 0) == 0) key(name, false);
        setPad({});
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      key(PadButtonName(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      // The axis runs from -32768 to 32767, so its lowest value would come out just past -1
      // without the clamp.
      float v = std::clamp(float(e.caxis.value) / 32767.f, -1.f, 1.f);
      // Each event carries one axis; the other keeps its last value.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) setPad({v, pad_.y});
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) setPad({pad_.x, -v});  // SDL's y grows downwards
      return true;
    }
    default: return false;
  }
}

// Pointers lift at their last known place. With the state cleared, real up events that come later
// find nothing down and are dropped, and a key still held has to be pressed again to count.
void SdlInput::releaseAll() {
  for (auto& [id, at] : down_) events_.push_back(InputEvent::Pointer(InputEvent::Kind::PointerUp, id, at));
  down_.clear();
  fingers_.clear();
  mouseDown_ = false;
  for (auto& [name, h] : held_)
    if (h) events_.push_back(InputEvent::Key(name, false));
  held_.clear();
  setPad({});
}

void SdlInput::setFocusLost(bool lost) {
  if (lost == focusLost_) return;
  focusLost_ = lost;
  // The lifts are queued before the focus event, so the game sees everything released first.
  if (lost) releaseAll();
  events_.push_back(InputEvent::FocusLost(lost));
}

// Appends to what the record already holds, then empties the queue so that no event goes into two
// frames.
void SdlInput::fill(int, InputRecord& record) {
  record.events.insert(record.events.end(), events_.begin(), events_.end());
  events_.clear();
}

// Copies without consuming, so it has to be called before fill() empties the queue; pendingKeys()
// works the same way.
std::vector<SdlInput::PointerEvent> SdlInput::pendingPointers() const {
  using K = InputEvent::Kind;
  std::vector<PointerEvent> out;
  for (auto& e : events_)
    if (e.kind == K::PointerDown || e.kind == K::PointerMove || e.kind == K::PointerUp)
      out.push_back({e.kind == K::PointerDown ? "down" : e.kind == K::PointerMove ? "move" : "up", e.finger, e.at});
  return out;
}

std::vector<SdlInput::KeyEvent> SdlInput::pendingKeys() const {
  std::vector<KeyEvent> out;
  for (auto& e : events_)
    if (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp)
      out.push_back({e.name, e.kind == InputEvent::Kind::KeyDown});
  return out;
}

}  // namespace nh
