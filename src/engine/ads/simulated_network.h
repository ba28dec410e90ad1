#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/ads/ad_network.h"
#include "engine/core/random.h"

namespace nh {

// How the simulated network behaves: "fill=0.5,load=1.5" and so on.
struct SimAdSettings {
  float fill = 1;      // share of loads that fill, 0..1
  float load = 1;      // seconds a load takes
  float video = 10;    // seconds of a rewarded video
  float inter = 5;     // seconds of an interstitial
  float close = 3;     // seconds before an interstitial can be closed
  std::string placement = "rewardedVideo";  // the second network's placement
  // Comma-separated KEY=VALUE; false with the reason.
  static bool Parse(std::string_view text, SimAdSettings& out, std::string& why);
};

// The desktop's ad network: nothing leaves the machine. Loads take their time and fill
// at the set rate (its own generator, so the game's random numbers stay the game's);
// a shown ad is a full-screen card with a title, a progress bar, a countdown and a
// close button: after a few seconds on an interstitial, from the start on a rewarded
// video, whose reward is earned when the countdown ends. The pointer or a key closes it
// (Escape, Back, Return, Space, the pad's A, B and Back).
class SimulatedNetwork : public AdNetwork {
 public:
  SimulatedNetwork(const SimAdSettings& s, uint64_t seed);

  void call(const AdCall& c) override;
  void advance(float dt, std::vector<AdOutcome>& out) override;
  bool showing() const override { return card_.has_value(); }
  void pointerDown(Vec2 canvasAt) override;
  void keyDown(const std::string& key) override;
  void draw(std::vector<DrawItem>& out, Vec2 viewHalf) const override;

  // What the card shows now, for tests.
  enum class CardKind : uint8_t { Interstitial, Rewarded, AltRewarded };
  struct CardState {
    CardKind kind;
    float elapsed, length;
    bool closable, rewardEarned;
    std::string title, countdown;
  };
  std::optional<CardState> card() const;
  // Where the close button is, in canvas units (centre and size).
  static Vec2 CloseButtonCentre();
  static Vec2 CloseButtonSize();

 private:
  struct Card {
    CardKind kind = CardKind::Interstitial;
    AdId ad = 0;
    std::string placement;
    float elapsed = 0, length = 0;
    bool earned = false;
    bool closable(float closeAfter) const { return kind != CardKind::Interstitial || elapsed >= closeAfter; }
  };
  bool fills();
  void open(Card c);
  void refreshTexts();

  SimAdSettings s_;
  Random rng_;
  AdTimeline line_;
  std::optional<Card> card_;
  bool closeAsked_ = false;
  // The card's words, kept here so draw items can point at them.
  std::string title_, sub_, countdown_, closeLabel_, hint_;
};

}  // namespace nh
