/*
 * Registers the behaviour and exposes its empty showAd method by name.
 */
#include "game/ads/PlayAltAd.h"

namespace nh::game {

NH_BEHAVIOUR(PlayAltAd);

void PlayAltAd::describe(Describe<PlayAltAd>& d) { d.method("showAd", &PlayAltAd::showAd); }

}  // namespace nh::game
