#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ad_network.h"

namespace nh {

// The network an --ads mode names: "sim" or "sim:fill=0.5,load=1.5" (the simulated
// network), "none" (no fill ever) or "script:FILE" (the scripted fake). Null with one
// line per problem.
std::unique_ptr<AdNetwork> MakeAdNetwork(const std::string& mode, uint64_t seed, std::vector<std::string>& errors);

}  // namespace nh
