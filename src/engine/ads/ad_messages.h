#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ads/ad_sdk.h"

namespace nh {

enum class AdKind : uint8_t { Interstitial, Rewarded };

// A call of the game that the network acts on. The network only ever hears of them;
// what it makes of them comes back as outcomes through the frame's input record.
struct AdCall {
  enum class Op : uint8_t { Initialize, Create, Load, Show, Release, AltInitialize, AltShow };
  Op op = Op::Initialize;
  AdKind kind = AdKind::Interstitial;  // Create, Load, Show, Release
  AdId ad = 0;                         // Create, Load, Show, Release
  std::string text;                    // Create: the ad unit; AltInitialize: the game id; AltShow: the placement
  bool testMode = false;               // AltInitialize
  // "load rewarded 2", "alt show rewardedVideo", ...: for logs and tests.
  std::string toText() const;
};

// What a network reports, as one line of text in the frame's input record:
//   init
//   interstitial ID loaded | interstitial ID failed REASON | interstitial ID closed
//   rewarded ID loaded | rewarded ID failed REASON | rewarded ID earned | rewarded ID closed
//   alt ready PLACEMENT | alt error MESSAGE | alt start PLACEMENT
//   alt finish PLACEMENT finished|skipped|failed
// A placement name as the outcome lines carry it: 1 to 64 letters, digits, '_', '-' or '.'
// (one word, so a line holding it reads back as written).
bool IsPlacementName(std::string_view s);

struct AdOutcome {
  enum class What : uint8_t { Initialized, Loaded, Failed, Earned, Closed, AltReady, AltError, AltStart, AltFinish };
  What what = What::Initialized;
  AdKind kind = AdKind::Interstitial;
  AdId ad = 0;
  std::string text;  // Failed: the reason; AltError: the message; the other Alt*: the placement
  ShowResult result = ShowResult::Finished;  // AltFinish

  std::string toText() const;
  // False with the reason when the line is not one of the forms above.
  static bool Parse(std::string_view line, AdOutcome& out, std::string& why);

  static AdOutcome Of(What w, AdKind k, AdId ad, std::string text = {}) {
    AdOutcome o;
    o.what = w;
    o.kind = k;
    o.ad = ad;
    o.text = std::move(text);
    return o;
  }
  static AdOutcome Alt(What w, std::string text, ShowResult r = ShowResult::Finished) {
    AdOutcome o;
    o.what = w;
    o.text = std::move(text);
    o.result = r;
    return o;
  }
};

const char* AdKindName(AdKind k);
const char* ShowResultName(ShowResult r);

}  // namespace nh
