/*
 * Turns down every outcome with a reason, as nothing could take it.
 */
#include "engine/ads/ad_services.h"

namespace nh {

std::string NoAds::outcome(World&, const std::string& outcome) {
  return "ad outcome \"" + outcome + "\": no ad network is running";
}

}  // namespace nh
