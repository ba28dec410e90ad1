// The session's ad slot: while a full-screen ad is up the device's presses are the
// ad's and never reach the record, releases still do; what the network reports joins
// the record as ad events.
#include <gtest/gtest.h>

#include "engine/ads/simulated_network.h"
#include "session/ad_services.h"

namespace nh {
namespace {

using K = InputEvent::Kind;

// Flattens a record into one word per event, in order, so a test can compare a whole record at
// once. Key and ad events carry their name, and a kind without a case becomes "other", so it shows
// up as a mismatch instead of vanishing.
std::vector<std::string> Kinds(const InputRecord& r) {
  std::vector<std::string> out;
  for (auto& e : r.events) {
    switch (e.kind) {
      case K::PointerDown: out.push_back("down"); break;
      case K::PointerMove: out.push_back("move"); break;
      case K::PointerUp: out.push_back("up"); break;
      case K::KeyDown: out.push_back("key " + e.name); break;
      case K::KeyUp: out.push_back("keyup " + e.name); break;
      case K::Back: out.push_back("back"); break;
      case K::Focus: out.push_back("focus"); break;
      case K::PadStick: out.push_back("stick"); break;
      case K::Ad: out.push_back("ad " + e.name); break;
      default: out.push_back("other"); break;
    }
  }
  return out;
}

// One frame of mixed input: presses, their releases, a back, a focus change and a stick. The
// expectations below list the events in this order.
InputRecord Device(Vec2 at) {
  return InputRecord{1.0f / 60,
                     {InputEvent::Pointer(K::PointerDown, 1, at), InputEvent::Pointer(K::PointerMove, 1, at),
                      InputEvent::Pointer(K::PointerUp, 1, at), InputEvent::Key("Space", true), InputEvent::Key("Space", false),
                      InputEvent(K::Back), InputEvent::FocusLost(false), InputEvent::WithAt(K::PadStick, {0, 1})}};
}

TEST(AdServices, AnAdOnScreenTakesThePressesAndTheGameKeepsTheRest) {
  SimAdSettings s;
  s.close = 0.5f;
  auto net = std::make_unique<SimulatedNetwork>(s, 1);
  // Taken before the move: the services own the network from then on, so this reference is good
  // while they live.
  SimulatedNetwork& sim = *net;
  AdServices ads(std::move(net));

  InputRecord before = Device({0, 0});
  ads.fill(1, before);
  EXPECT_EQ(Kinds(before), (std::vector<std::string>{"down", "move", "up", "key Space", "keyup Space", "back", "focus", "stick"}))
      << "with nothing on screen, everything is the game's";

  AdCall show;
  show.op = AdCall::Op::Show;
  show.kind = AdKind::Interstitial;
  show.ad = 4;
  sim.call(show);
  InputRecord during = Device({0, 0});
  ads.fill(2, during);
  // Down, move, key down and back are gone. The up and key up stay, so whatever was held when the
  // ad opened is let go.
  EXPECT_EQ(Kinds(during), (std::vector<std::string>{"up", "keyup Space", "focus", "stick"}));
  EXPECT_TRUE(sim.showing()) << "too early to close it";

  // Frames 3 to 39 are 37 empty records of 1/60 s, about 0.62 s, which is past the 0.5 s close
  // delay.
  for (int f = 3; f < 40; ++f) {
    InputRecord r{1.0f / 60, {}};
    ads.fill(f, r);
  }
  InputRecord close{1.0f / 60, {InputEvent::Pointer(K::PointerDown, 0, SimulatedNetwork::CloseButtonCentre())}};
  ads.fill(40, close);
  // The press that closes the ad is swallowed, and the closing it causes is reported in the same
  // record.
  EXPECT_EQ(Kinds(close), (std::vector<std::string>{"ad interstitial 4 closed"}));
  EXPECT_FALSE(sim.showing());
}

}  // namespace
}  // namespace nh
