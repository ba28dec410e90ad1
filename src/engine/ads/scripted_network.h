#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/ads/ad_network.h"

namespace nh {

// The fake for tests: every load and every show takes the next outcome from its list.
//   {"load": 0.5, "show": 1,
//    "interstitial": {"loads": ["fill", "nofill"], "shows": ["closed"]},
//    "rewarded": {"loads": ["fill", "fail", "never"], "shows": ["earned", "closed"]},
//    "alt": {"placement": "rewardedVideo", "ready": [true, false], "shows": ["finished", "skipped", "failed"]}}
// Loads: fill, nofill, fail (a network error) or never (no answer); one may take its
// own seconds ("fail 6.5": the failure comes 6.5 s after the load). Interstitial
// shows: closed or never. Rewarded shows: earned (the reward, then closed), closed
// (closed early) or never. The second network takes one "ready" at its start and after
// each show (true: ready once a load's time has passed); its shows start and then
// finish with the result. A list that runs out goes on as nofill, closed, false and
// failed. "load" and "show" are the seconds a load and a shown ad take. The second
// network's "reports" is the placement its start and finish name, when it is not the
// one shown (a network that names its videos its own way).
class ScriptedNetwork : public AdNetwork {
 public:
  // False with one line per problem.
  bool parse(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);
  bool load(const std::string& file, std::vector<std::string>& errors);

  void call(const AdCall& c) override;
  void advance(float dt, std::vector<AdOutcome>& out) override;

  // Every call heard, as AdCall::toText, oldest first.
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  struct Lists {
    std::vector<std::string> loads, shows;
    size_t nextLoad = 0, nextShow = 0;
  };
  static std::string Next(const std::vector<std::string>& list, size_t& i, const char* otherwise);
  void altReadyStep(float after);

  float loadTime_ = 0.5f, showTime_ = 1.0f;
  Lists inter_, rewarded_, alt_;
  std::vector<bool> altReady_;
  size_t nextReady_ = 0;
  std::string placement_ = "rewardedVideo";  // the second network's one placement
  std::string reports_;                      // what its start and finish name; empty: the one shown
  std::vector<std::string> calls_;
  AdTimeline line_;
};

}  // namespace nh
