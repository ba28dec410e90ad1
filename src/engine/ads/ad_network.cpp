/*
 * Releases waiting outcomes as a network's clock moves: AdTimeline by due time, NoFillNetwork at
 * the next advance after the call.
 */
#include <algorithm>

#include "engine/ads/ad_network.h"

namespace nh {

void AdTimeline::cancel(AdId ad) {
  // Outcomes with ad 0, such as init and the alt ones, belong to no ad object, so cancel(0) drops
  // nothing.
  std::erase_if(pending_, [ad](const Pending& p) { return ad != 0 && p.o.ad == ad; });
}

void AdTimeline::advance(float dt, std::vector<AdOutcome>& out) {
  now_ += dt;
  std::vector<Pending> due;
  std::erase_if(pending_, [&](Pending& p) {
    if (p.due > now_) return false;
    due.push_back(std::move(p));
    return true;
  });
  // seq settles equal times, since std::sort alone does not keep their order.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& p : due) out.push_back(std::move(p.o));
}

void NoFillNetwork::call(const AdCall& c) {
  using Op = AdCall::Op;
  if (c.op == Op::Initialize) due_.push_back(AdOutcome::Of(AdOutcome::What::Initialized, AdKind::Interstitial, 0));
  else if (c.op == Op::Load) due_.push_back(AdOutcome::Of(AdOutcome::What::Failed, c.kind, c.ad, "no fill"));
}

void NoFillNetwork::advance(float, std::vector<AdOutcome>& out) {
  out.insert(out.end(), due_.begin(), due_.end());
  due_.clear();
}

}  // namespace nh
