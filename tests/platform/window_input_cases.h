#pragma once
// What a player may do at the window, as SDL reports it, for the sources chained after
// the window's own: a key, a click or a touch is the player's; the mouse passing over or
// the window losing focus is not.
#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/sdl/sdl_input.h"

namespace nh {

inline SDL_Event KeyDownEvent(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}
inline SDL_Event MouseEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = e.motion.x = 300;
  e.button.y = e.motion.y = 200;
  return e;
}
inline SDL_Event TouchEvent() {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 3;
  e.tfinger.x = e.tfinger.y = 0.5f;
  return e;
}

struct WindowInputCase {
  const char* what;
  std::function<void(SdlInput&)> act;
  bool players;  // the player's own input, which takes the game back
};

inline std::vector<WindowInputCase> WindowInputCases() {
  return {
      {"a key", [](SdlInput& in) { in.handle(KeyDownEvent(SDLK_LEFT)); }, true},
      {"a click", [](SdlInput& in) { in.handle(MouseEvent(SDL_MOUSEBUTTONDOWN)); }, true},
      {"a touch", [](SdlInput& in) { in.handle(TouchEvent()); }, true},
      {"the mouse passing over", [](SdlInput& in) { in.handle(MouseEvent(SDL_MOUSEMOTION)); }, false},
      {"the window losing focus", [](SdlInput& in) { in.setFocusLost(true); }, false},
  };
}

}  // namespace nh
