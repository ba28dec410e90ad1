#pragma once

namespace nh::game {

// The ad identifiers the build was configured with (CMake cache variables NH_AD_*,
// NH_ALT_ADS_GAME_ID); placeholders unless a release sets them.
extern const char* const kInterstitialUnitId;
extern const char* const kTestInterstitialUnitId;
extern const char* const kVideoUnitId1;
extern const char* const kVideoUnitId2;
extern const char* const kVideoUnitId3;
extern const char* const kTestVideoUnitId;
extern const char* const kAltAdsGameId;

}  // namespace nh::game
