#pragma once
#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace nh {

// Runs fn(begin, end) over slices of [0, n) on a few threads and waits for all of
// them: for picture generation at load, which is pure per-row work.
inline void ParallelRows(int n, const std::function<void(int, int)>& fn) {
#ifdef __EMSCRIPTEN__
  const int threads = 1;  // a page without threads
#else
  int threads = int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
#endif
  if (n < 64 || threads == 1) {
    fn(0, n);
    return;
  }
#ifndef __EMSCRIPTEN__
  threads = std::min(threads, n / 16);
  std::vector<std::thread> pool;
  int per = (n + threads - 1) / threads;
  for (int t = 1; t < threads; ++t) {
    int b = t * per, e = std::min(n, b + per);
    if (b < e) pool.emplace_back(fn, b, e);
  }
  fn(0, std::min(n, per));
  for (auto& th : pool) th.join();
#endif
}

}  // namespace nh
