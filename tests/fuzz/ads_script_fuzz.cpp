// The ads script reader on hostile bytes: a script is refused with short lines naming
// the file, or it drives the scripted network through loads and shows, and every
// outcome it reports reads back from its own line, as a recording keeps it.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ads/scripted_network.h"
#include "fuzz_support.h"

using namespace nh;

namespace {

AdCall Call(AdCall::Op op, AdKind k, AdId ad, std::string text = {}) {
  AdCall c;
  c.op = op;
  c.kind = k;
  c.ad = ad;
  c.text = std::move(text);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch("ads_script");
  const auto file = scratch.write("ads.json", data, size);
  ScriptedNetwork n;
  std::vector<std::string> errors;
  if (!n.load(file.string(), errors)) {
    if (errors.empty()) std::abort();
    for (auto& e : errors)
      if (e.size() > 400 || e.find("ads.json") == std::string::npos) std::abort();  // short, and names the file
    return 0;
  }
  using Op = AdCall::Op;
  n.call(Call(Op::AltInitialize, AdKind::Interstitial, 0, "game"));
  std::vector<AdOutcome> out;
  for (AdId id = 1; id <= 6; ++id) {
    const AdKind k = id % 2 ? AdKind::Rewarded : AdKind::Interstitial;
    n.call(Call(Op::Load, k, id));
    n.advance(3601, out);
    n.call(Call(Op::Show, k, id));
    n.call(Call(Op::AltShow, AdKind::Interstitial, 0, "rewardedVideo"));
    n.advance(3601, out);
  }
  for (const AdOutcome& o : out) {
    AdOutcome back;
    std::string why;
    if (!AdOutcome::Parse(o.toText(), back, why) || back.toText() != o.toText()) std::abort();
  }
  return 0;
}
