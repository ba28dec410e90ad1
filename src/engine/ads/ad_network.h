#pragma once
#include <string>
#include <vector>

#include "engine/ads/ad_messages.h"
#include "engine/math/vec.h"

namespace nh {

struct DrawItem;

// Where ads come from: the simulated network, the scripted fake, no fill at all, or
// (on a phone) the real SDKs. It hears the game's calls and reports outcomes when the
// session asks, once per frame, with that frame's recorded time step: its clock is the
// run's frame time. It never calls into the game; a replay does without it.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void call(const AdCall& c) = 0;
  // Time moves on by dt seconds; what is now due is appended in order.
  virtual void advance(float dt, std::vector<AdOutcome>& out) = 0;

  // A full-screen ad is up: the device's presses are its own, the game sees none.
  virtual bool showing() const { return false; }
  virtual void pointerDown(Vec2 canvasAt) {}
  virtual void keyDown(const std::string& key) {}
  // What is up, in world units with the view's centre at the origin, over everything.
  virtual void draw(std::vector<DrawItem>& out, Vec2 viewHalf) const {}
};

// No ad network: every load reports no fill, the second network is never ready.
class NoFillNetwork : public AdNetwork {
 public:
  void call(const AdCall& c) override;
  void advance(float dt, std::vector<AdOutcome>& out) override;

 private:
  std::vector<AdOutcome> due_;
};

}  // namespace nh

namespace nh {

// Outcomes waiting for their time on a network's clock, given out in time order (and
// in the order they were set for the same time).
class AdTimeline {
 public:
  void at(double delay, AdOutcome o) { pending_.push_back({now_ + delay, seq_++, std::move(o)}); }
  // Drops what is still to come for an ad.
  void cancel(AdId ad);
  void advance(float dt, std::vector<AdOutcome>& out);
  double now() const { return now_; }
  bool empty() const { return pending_.empty(); }

 private:
  struct Pending {
    double due;
    uint64_t seq;
    AdOutcome o;
  };
  double now_ = 0;
  uint64_t seq_ = 0;
  std::vector<Pending> pending_;
};

}  // namespace nh
