/*
 * Picks and builds the ad network that a mode string names, passing the seed on to the simulated
 * one only. A mode that fits no form adds an error line and yields null.
 */
#include "engine/ads/ad_mode.h"

#include <cctype>

#include "engine/ads/scripted_network.h"
#include "engine/ads/simulated_network.h"

namespace nh {

namespace {
// The option as an error line names it: a hostile one is cut short.
std::string Named(const std::string& mode) {
  std::string s;
  for (char c : mode.substr(0, 60)) s += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  return "--ads " + s + (mode.size() > 60 ? "..." : "");
}
}  // namespace

std::unique_ptr<AdNetwork> MakeAdNetwork(const std::string& mode, uint64_t seed, std::vector<std::string>& errors) {
  if (mode == "none") return std::make_unique<NoFillNetwork>();
  if (mode == "sim" || mode.rfind("sim:", 0) == 0) {
    SimAdSettings s;
    std::string why;
    // "sim" and "sim:" have at most 4 characters, so they skip the parser and keep the default
    // settings; "sim:fill=0.5" hands it "fill=0.5".
    if (mode.size() > 4 && !SimAdSettings::Parse(std::string_view(mode).substr(4), s, why)) {
      errors.push_back(Named(mode) + ": " + why);
      return nullptr;
    }
    return std::make_unique<SimulatedNetwork>(s, seed);
  }
  // "script:" alone is 7 characters, so without a file name it falls through to the error.
  if (mode.rfind("script:", 0) == 0 && mode.size() > 7) {
    auto n = std::make_unique<ScriptedNetwork>();
    if (!n->load(mode.substr(7), errors)) return nullptr;
    return n;
  }
  errors.push_back(Named(mode) + ": expected sim, sim:KEY=VALUE,..., none or script:FILE");
  return nullptr;
}

}  // namespace nh
