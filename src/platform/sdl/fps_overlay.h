#pragma once
#include <cstddef>
#include <string>


namespace nh {

// Frames per second and what a frame costs, gathered over short windows so the
// figures hold still long enough to read; the slowest frame of a window shows a
// hitch that an average would hide.
class FpsOverlay {
 public:
  struct Figures {
    double fps = 0;
    double frameMs = 0, worstMs = 0;  // mean and longest start-to-start time
    double updateMs = 0, renderMs = 0;  // means
    size_t entities = 0;  // at the window's last frame
    int frames = 0;
  };

  // Seconds each window of figures covers.
  explicit FpsOverlay(double window = 0.5) : window_(window) {}
  // One frame: seconds since the previous one began, its update and render times.
  // Returns true when a window closed and the figures changed.
  bool frame(double frameSeconds, double updateMs, double renderMs, size_t entities);
  const Figures& figures() const { return shown_; }
  // The overlay's lines; empty until the first window closes.
  const std::string& text() const { return text_; }
  // The same figures on one line, for a log.
  std::string logLine() const;
  static std::string Format(const Figures& f);

  bool visible = false;

 private:
  double window_;
  double elapsed_ = 0, worst_ = 0, update_ = 0, render_ = 0;
  int frames_ = 0;
  Figures shown_;
  std::string text_;
};

// The first frames of each scene, for a log: a scene change that hitches shows as one
// long frame there, which a window of figures averages away.
class SceneStartLog {
 public:
  explicit SceneStartLog(int frames = 30) : frames_(frames) {}
  // One frame of `scene` (the scene it drew) that took frameSeconds, start to start.
  // Returns a line once the scene's first frames are done, else an empty string.
  std::string frame(const std::string& scene, double frameSeconds);

 private:
  int frames_;
  std::string scene_;
  int seen_ = 0;
  double first_ = 0, worst_ = 0;
};

}  // namespace nh
