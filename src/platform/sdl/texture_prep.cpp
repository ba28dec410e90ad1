/*
 * Makes textures on one worker thread and hands each out once. start() queues the work and
 * launches run(), which takes a job from Queued through Making to Made; take() and takeMade() mark
 * it Taken and move the picture out. One mutex guards the job states and stop_, and the condition
 * variable wakes a take() that waits for a job in the making.
 */
#include "platform/sdl/texture_prep.h"

namespace nh {

// The worker looks at stop_ only between pictures, so the join can last as long as one picture
// takes.
TexturePrep::~TexturePrep() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void TexturePrep::start(std::vector<std::pair<std::string, MaterialDesc>> work) {
  if (worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_);
    for (auto& [name, desc] : work) {
      if (jobs_.count(name)) continue;
      jobs_[name].desc = std::move(desc);
      order_.push_back(name);
    }
  }
  worker_ = std::thread([this] { run(); });
}

void TexturePrep::run() {
  // Walked without the lock: start() fills order_ before the thread exists, and a second start()
  // returns early.
  for (const std::string& name : order_) {
    MaterialDesc desc;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (stop_) return;
      Job& j = jobs_[name];
      if (j.state != State::Queued) continue;  // the renderer made it itself
      j.state = State::Making;
      desc = j.desc;
    }
    // Made outside the lock, so callers asking for other pictures are not held up meanwhile.
    Prepared p;
    p.desc = desc;
    p.image = GenerateTexture(desc);
    p.coverage = Coverage(p.image, cell_);
    {
      std::lock_guard<std::mutex> lock(m_);
      Job& j = jobs_[name];
      j.done = std::move(p);
      j.state = State::Made;
    }
    cv_.notify_all();
  }
}

std::optional<TexturePrep::Prepared> TexturePrep::take(const std::string& name) {
  std::unique_lock<std::mutex> lock(m_);
  auto it = jobs_.find(name);
  if (it == jobs_.end()) return std::nullopt;
  Job& j = it->second;
  if (j.state == State::Queued || j.state == State::Taken) {
    // Taken makes run() skip the job, so the picture is not made twice.
    j.state = State::Taken;
    return std::nullopt;
  }
  cv_.wait(lock, [&] { return j.state == State::Made || stop_; });
  if (j.state != State::Made) return std::nullopt;
  j.state = State::Taken;
  return std::move(j.done);
}

std::optional<std::pair<std::string, TexturePrep::Prepared>> TexturePrep::takeMade() {
  std::lock_guard<std::mutex> lock(m_);
  for (const std::string& name : order_) {
    Job& j = jobs_[name];
    if (j.state != State::Made) continue;
    j.state = State::Taken;
    return std::make_pair(name, std::move(j.done));
  }
  return std::nullopt;
}

int TexturePrep::waiting() const {
  std::lock_guard<std::mutex> lock(m_);
  int n = 0;
  for (auto& [name, j] : jobs_) n += j.state == State::Made;
  return n;
}

}  // namespace nh
