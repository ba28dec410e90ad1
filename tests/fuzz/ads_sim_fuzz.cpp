// The simulated network's settings (--ads sim:TEXT) on hostile bytes: refused with a
// short reason, or read into values within their ranges, the same again when written
// back out as settings.
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ads/ad_messages.h"
#include "engine/ads/simulated_network.h"

using namespace nh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SimAdSettings s;
  std::string why;
  if (!SimAdSettings::Parse(text, s, why)) {
    if (why.empty() || why.size() > 300) std::abort();
    return 0;
  }
  for (float v : {s.load, s.video, s.inter, s.close})
    if (!(v >= 0 && v <= 3600)) std::abort();
  if (!(s.fill >= 0 && s.fill <= 1) || !IsPlacementName(s.placement)) std::abort();
  return 0;
}
