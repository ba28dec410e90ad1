#include "platform/sdl/sdl_app.h"

#include <SDL.h>

#include <cstdio>

#include "platform/headless/runner.h"

namespace nh {

int RunSdl(const AppOptions& o) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "error: SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("Ninth Horizon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC);
  GameSession session(o);
  if (!session.loadFirstScene()) return 1;
  World& w = session.world();
  Uint64 last = SDL_GetPerformanceCounter();
  while (!w.quitRequested()) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_QUIT) w.quit();
    Uint64 now = SDL_GetPerformanceCounter();
    w.step(float(double(now - last) / double(SDL_GetPerformanceFrequency())));
    last = now;
    SDL_SetRenderDrawColor(ren, 4, 6, 20, 255);
    SDL_RenderClear(ren);
    SDL_RenderPresent(ren);
  }
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}

int RunHeadlessWithScreenshots(const AppOptions& o) {
  std::fprintf(stderr, "error: screenshots are not available in this build\n");
  return 2;
}

}  // namespace nh
