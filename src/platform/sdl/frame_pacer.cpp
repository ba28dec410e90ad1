#include "platform/sdl/frame_pacer.h"

#include <algorithm>

namespace nh {

FramePacer::FramePacer(double period, bool vsync) : period_(period), trustVsync_(vsync) {}

double FramePacer::PeriodFor(int refreshHz) {
  return UsableRate(refreshHz) ? 1.0 / refreshHz : 1.0 / 60;
}

double FramePacer::afterPresent(double now) {
  refuted_ = false;
  if (trustVsync_) {
    // Presents that wait for the display cannot come faster than it refreshes.
    if (!started_) {
      started_ = true;
      windowStart_ = now;
      windowFrames_ = 0;
      return 0;
    }
    if (++windowFrames_ < kCheckFrames) return 0;
    const bool tooFast = now - windowStart_ < kCheckFrames * period_ * (1 - kTolerance);
    windowStart_ = now;
    windowFrames_ = 0;
    if (!tooFast) return 0;
    trustVsync_ = false;
    refuted_ = true;
    due_ = now;
    return 0;
  }
  if (!started_) {
    started_ = true;
    due_ = now;
    return 0;
  }
  // Frames start on a fixed schedule, so a sleep that wakes late does not slow the
  // rate; a frame that ran past its slot starts the schedule over instead of
  // hurrying the next ones.
  double next = due_ + period_;
  if (next <= now) {
    due_ = now;
    return 0;
  }
  due_ = next;
  return next - now;
}

}  // namespace nh
