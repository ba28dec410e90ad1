/*
 * Runs queued raster jobs on a few background threads: one mutex guards the queue and the results,
 * which gather until the caller collects them.
 */
#include "platform/sdl/raster_prep.h"

#include <algorithm>

namespace nh {

RasterPrep::~RasterPrep() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  // A raster being made is finished first; jobs still queued are dropped.
  for (auto& w : workers_) w.join();
}

void RasterPrep::submit(const void* owner, int bw, int bh, std::function<SpriteRaster()> make) {
  {
    std::lock_guard<std::mutex> lock(m_);
    queue_.push_back({owner, bw, bh, std::move(make)});
  }
  if (workers_.empty()) {
    // 8 hardware threads give 2 workers; an unknown count, reported as 0, still gives 1.
    const unsigned n = std::clamp(std::thread::hardware_concurrency() / 4, 1u, 3u);
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { run(); });
  }
  cv_.notify_all();
}

void RasterPrep::run() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    Job j = std::move(queue_.front());
    queue_.pop_front();
    // Counted before the lock is released, so finish() can't take an empty queue for completed
    // work.
    ++busyCount_;
    lock.unlock();
    SpriteRaster r = j.make();
    lock.lock();
    done_.push_back({j.owner, j.bw, j.bh, std::move(r)});
    --busyCount_;
    // finish() waits on the same condition variable as idle workers, so all are woken.
    cv_.notify_all();
  }
}

std::vector<RasterPrep::Done> RasterPrep::takeDone() {
  std::lock_guard<std::mutex> lock(m_);
  return std::exchange(done_, {});
}

void RasterPrep::finish() {
  std::unique_lock<std::mutex> lock(m_);
  cv_.wait(lock, [&] { return stop_ || (queue_.empty() && busyCount_ == 0); });
}

}  // namespace nh
