/*
 * Defines the ad identifiers from macros that the build must supply as string literals; if one is
 * undefined, the compilation fails.
 */
#include "game/ads/ad_ids.h"

namespace nh::game {

const char* const kInterstitialUnitId = NH_AD_INTERSTITIAL_ID;
const char* const kTestInterstitialUnitId = NH_AD_TEST_INTERSTITIAL_ID;
const char* const kVideoUnitId1 = NH_AD_VIDEO_ID1;
const char* const kVideoUnitId2 = NH_AD_VIDEO_ID2;
const char* const kVideoUnitId3 = NH_AD_VIDEO_ID3;
const char* const kTestVideoUnitId = NH_AD_TEST_VIDEO_ID;
const char* const kAltAdsGameId = NH_ALT_ADS_GAME_ID;

}  // namespace nh::game
