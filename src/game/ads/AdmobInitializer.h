#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Starts the mobile ads SDK and, 2 s later, asks for the first interstitial and the
// three rewarded videos. On "ClickSFX", beside the other ad behaviours.
class AdmobInitializer : public Behaviour {
 public:
  static void describe(Describe<AdmobInitializer>& d);
  void onStart() override;

 private:
  // Run by delayed calls by name.
  void RequestInter();
  void RequestRewarded();
};

}  // namespace nh::game
