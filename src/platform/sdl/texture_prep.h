#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/bitmap.h"
#include "engine/render/material.h"
#include "platform/sdl/coverage.h"

namespace nh {

// Generated textures made ahead on a worker thread, so that a scene's first frame
// finds its backgrounds ready instead of making them (tens of milliseconds each).
// The pictures only: uploading stays with the renderer's thread.
class TexturePrep {
 public:
  struct Prepared {
    MaterialDesc desc;
    Bitmap image;
    Coverage coverage;
  };
  explicit TexturePrep(int coverageCell) : cell_(coverageCell) {}
  ~TexturePrep();
  TexturePrep(const TexturePrep&) = delete;
  TexturePrep& operator=(const TexturePrep&) = delete;

  // Starts making these, in this order, one at a time. Once only.
  void start(std::vector<std::pair<std::string, MaterialDesc>> work);
  // The picture made for `name`, waiting while the worker is at it. Nothing when the
  // worker has not begun it (it then leaves it to the caller) or never had it.
  std::optional<Prepared> take(const std::string& name);
  // Any one picture that is made and not yet taken, with its name; never waits.
  std::optional<std::pair<std::string, Prepared>> takeMade();
  // How many are made and not yet taken.
  int waiting() const;

 private:
  enum class State { Queued, Making, Made, Taken };
  struct Job {
    MaterialDesc desc;
    State state = State::Queued;
    Prepared done;
  };
  void run();
  int cell_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::map<std::string, Job> jobs_;
  std::vector<std::string> order_;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace nh
