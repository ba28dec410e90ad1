/*
 * Matches a mode string by its prefix and gives the caller a network it then owns; the seed
 * reaches only the simulated one.
 */
#include "engine/ads/ad_mode.h"

#include "engine/ads/scripted_network.h"
#include "engine/ads/simulated_network.h"

namespace nh {

std::unique_ptr<AdNetwork> MakeAdNetwork(const std::string& mode, uint64_t seed, std::vector<std::string>& errors) {
  if (mode == "none") return std::make_unique<NoFillNetwork>();
  if (mode == "sim" || mode.rfind("sim:", 0) == 0) {
    SimAdSettings s;
    std::string why;
    // "sim" and "sim:" are no longer than 4 characters, so both keep the default settings;
    // "sim:fill=0.5" passes on "fill=0.5".
    if (mode.size() > 4 && !SimAdSettings::Parse(std::string_view(mode).substr(4), s, why)) {
      errors.push_back("--ads " + mode + ": " + why);
      return nullptr;
    }
    return std::make_unique<SimulatedNetwork>(s, seed);
  }
  if (mode.rfind("script:", 0) == 0 && mode.size() > 7) {
    auto n = std::make_unique<ScriptedNetwork>();
    if (!n->load(mode.substr(7), errors)) return nullptr;
    return n;
  }
  errors.push_back("--ads " + mode + ": expected sim, sim:KEY=VALUE,..., none or script:FILE");
  return nullptr;
}

}  // namespace nh
