#pragma once
#include <memory>
#include <vector>

#include "engine/ads/ad_network.h"
#include "session/input_source.h"

namespace nh {

struct DrawList;

// The session's ad slot: the network the --ads mode chose, asked once a frame after
// every other source. While it shows a full-screen ad, the device's presses in the
// record are the ad's (releases, the pad stick's level and focus still reach the game,
// so nothing stays held); then what the network reports joins the record as ad
// events, which the frame's input phase hands to the world's ad system. Being in the
// record, they are recorded, and a replay brings them back without any network.
class AdServices : public InputSource {
 public:
  explicit AdServices(std::unique_ptr<AdNetwork> network) : network_(std::move(network)) {}
  AdNetwork& network() { return *network_; }

  void fill(int frame, InputRecord& record) override;
  // The ad on screen, over everything the world drew.
  void draw(DrawList& list) const;

 private:
  std::unique_ptr<AdNetwork> network_;
  std::vector<AdOutcome> out_;
};

}  // namespace nh
