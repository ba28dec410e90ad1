#pragma once

namespace nh {

// Holds the windowed game to the display's rate when presenting does not: without
// vsync, and where a driver claims vsync but returns at once (an offscreen or
// virtual display), which would otherwise spin the loop as fast as it can draw.
// Times are seconds on a steady clock; the pacer only computes, the caller sleeps.
class FramePacer {
 public:
  // period: seconds per frame; vsync: the renderer says presenting waits for the display.
  FramePacer(double period, bool vsync);
  // The frame period for a display's refresh rate; 60 Hz when the display gives none.
  static double PeriodFor(int refreshHz);
  // Call just after presenting; returns how long to sleep before the next frame.
  double afterPresent(double now);
  // Whether frames are held by sleeping (vsync absent or found not to wait).
  bool pacing() const { return !trustVsync_; }
  // True once, on the frame where a claimed vsync was found not to wait.
  bool vsyncJustRefuted() const { return refuted_; }
  double period() const { return period_; }
  // Consecutive quick presents that prove vsync does not wait.
  static constexpr int kQuickFrames = 20;

 private:
  double period_;
  bool trustVsync_;
  bool refuted_ = false;
  bool started_ = false;
  double last_ = 0;  // previous present (while vsync is trusted)
  double due_ = 0;   // when the current frame was due to start (while pacing)
  int quick_ = 0;
};

}  // namespace nh
