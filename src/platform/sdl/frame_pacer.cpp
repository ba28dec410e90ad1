#include "platform/sdl/frame_pacer.h"

#include <algorithm>

namespace nh {

FramePacer::FramePacer(double period, bool vsync) : period_(period), trustVsync_(vsync) {}

double FramePacer::PeriodFor(int refreshHz) {
  // A display claiming less than 30 Hz or more than 240 Hz is taken as unknown.
  return refreshHz >= 30 && refreshHz <= 240 ? 1.0 / refreshHz : 1.0 / 60;
}

double FramePacer::afterPresent(double now) {
  refuted_ = false;
  if (trustVsync_) {
    // A present that waits for the display comes about a period after the last one;
    // a run of them well inside half a period means it does not wait.
    if (started_ && now - last_ < 0.5 * period_) ++quick_;
    else quick_ = 0;
    started_ = true;
    last_ = now;
    if (quick_ < kQuickFrames) return 0;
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
