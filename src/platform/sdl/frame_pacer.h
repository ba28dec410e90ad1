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
  // Whether a display's refresh rate is one to go by (30 to 240 Hz); else unknown.
  static bool UsableRate(int refreshHz) { return refreshHz >= 30 && refreshHz <= 240; }
  // Call just after presenting; returns how long to sleep before the next frame.
  double afterPresent(double now);
  // Whether frames are held by sleeping (vsync absent or found not to wait).
  bool pacing() const { return !trustVsync_; }
  // True once, on the frame where a claimed vsync was found not to wait.
  bool vsyncJustRefuted() const { return refuted_; }
  double period() const { return period_; }
  // Presents per check of a claimed vsync: when they come faster than the display's
  // rate allows (by more than kTolerance), presenting does not wait.
  static constexpr int kCheckFrames = 30;
  static constexpr double kTolerance = 0.1;

 private:
  double period_;
  bool trustVsync_;
  bool refuted_ = false;
  bool started_ = false;
  double windowStart_ = 0;  // first present of the current check (while vsync is trusted)
  int windowFrames_ = 0;
  double due_ = 0;          // when the current frame was due to start (while pacing)
};

}  // namespace nh
