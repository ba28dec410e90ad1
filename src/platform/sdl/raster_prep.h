#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/vector_sprite.h"

namespace nh {

// Sprite sizes rasterised on a worker thread while the renderer draws with a size it
// already has: a sprite growing through sizes, or a large one met for the first time,
// costs the frame nothing but a small stand-in. Placing the pictures stays with the
// renderer's thread. A few workers: a scene's first frames may ask for dozens.
class RasterPrep {
 public:
  struct Done {
    const void* owner;  // whose size this is, as the caller named it
    int bw, bh;
    SpriteRaster raster;
  };
  RasterPrep() = default;
  ~RasterPrep();
  RasterPrep(const RasterPrep&) = delete;
  RasterPrep& operator=(const RasterPrep&) = delete;

  // Queues a raster; the worker starts with the first.
  void submit(const void* owner, int bw, int bh, std::function<SpriteRaster()> make);
  // Everything made since the last call, in the order asked; never waits.
  std::vector<Done> takeDone();
  // Waits until everything asked for is made (tests, and a caller that must be exact).
  void finish();

 private:
  struct Job {
    const void* owner;
    int bw, bh;
    std::function<SpriteRaster()> make;
  };
  void run();
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Job> queue_;
  std::vector<Done> done_;
  bool stop_ = false;
  std::vector<std::thread> workers_;
  int busyCount_ = 0;
};

}  // namespace nh
