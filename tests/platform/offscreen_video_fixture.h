#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/video.h"

namespace nh {

// A hidden 1280×720 window on the offscreen driver, made once per test suite.
class OffscreenVideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PreferOffscreenVideo();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string err;
    video_ = SdlVideo::Create("test", 1280, 720, SDL_WINDOW_HIDDEN, false, &err).release();
    ASSERT_NE(video_, nullptr) << err;
  }
  static void TearDownTestSuite() {
    delete video_;
    video_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  static inline SdlVideo* video_ = nullptr;
};

}  // namespace nh
