#pragma once
#include <string>

namespace nh {

class World;

// The ad services a running game has: the slot the ad networks fill (the simulated
// network on the desktop, a scripted fake in tests, the real SDKs on a phone).
// Outcomes that arrive from outside (a script, a replay) come in through here so a
// recorded run replays its ads exactly.
class AdServices {
 public:
  virtual ~AdServices() = default;
  // An ad outcome arrived with this frame's input: queued for the frame's ad step.
  // Empty when taken, else why it does not apply.
  virtual std::string outcome(World& w, const std::string& outcome) = 0;
};

// No ad network at all: nothing is ever shown, so no outcome can arrive.
class NoAds : public AdServices {
 public:
  std::string outcome(World& w, const std::string& outcome) override;
};

}  // namespace nh
