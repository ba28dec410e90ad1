/*
 * Sums frame times until a window fills, then publishes means and the worst frame and starts the
 * sums again from zero. The scene log instead counts frames from each change of scene name and
 * yields one line when the count is reached.
 */
#include "platform/sdl/fps_overlay.h"

#include <algorithm>
#include <cstdio>

namespace nh {

bool FpsOverlay::frame(double frameSeconds, double updateMs, double renderMs, size_t entities) {
  elapsed_ += std::max(0.0, frameSeconds);
  worst_ = std::max(worst_, frameSeconds);
  update_ += updateMs;
  render_ += renderMs;
  ++frames_;
  // The second test keeps a zero window from dividing by zero. With a 0.5 s window, two frames of
  // 0.25 s close it at 4 fps and 250 ms.
  if (elapsed_ < window_ || elapsed_ <= 0) return false;
  shown_.frames = frames_;
  shown_.fps = frames_ / elapsed_;
  shown_.frameMs = elapsed_ * 1000 / frames_;
  shown_.worstMs = worst_ * 1000;
  shown_.updateMs = update_ / frames_;
  shown_.renderMs = render_ / frames_;
  shown_.entities = entities;
  text_ = Format(shown_);
  elapsed_ = worst_ = update_ = render_ = 0;
  frames_ = 0;
  return true;
}

std::string FpsOverlay::Format(const Figures& f) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.1f fps  %.1f ms (worst %.1f)\nupdate %.2f ms  render %.2f ms\n%zu entities", f.fps, f.frameMs,
                f.worstMs, f.updateMs, f.renderMs, f.entities);
  return buf;
}

std::string FpsOverlay::logLine() const {
  std::string s = "fps: ";
  for (char c : text_) {
    if (c == '\n') s += ",  ";
    else s += c;
  }
  return s;
}

std::string SceneStartLog::frame(const std::string& scene, double frameSeconds) {
  if (scene.empty()) return {};
  if (scene != scene_) {
    scene_ = scene;
    seen_ = 0;
    first_ = frameSeconds;
    worst_ = 0;
  }
  // The count stays full until the name changes, so a scene reloaded under the same name logs
  // nothing more.
  if (seen_ >= frames_) return {};
  worst_ = std::max(worst_, frameSeconds);
  if (++seen_ < frames_) return {};
  char buf[200];
  std::snprintf(buf, sizeof buf, "fps: scene %s: first frame %.1f ms, worst of its first %d %.1f ms", scene_.c_str(), first_ * 1000,
                frames_, worst_ * 1000);
  return buf;
}

}  // namespace nh
