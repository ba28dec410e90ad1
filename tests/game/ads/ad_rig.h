#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ads/ad_system.h"
#include "engine/ads/scripted_network.h"
#include "engine/audio/audio_source.h"
#include "engine/settings/settings_store.h"
#include "game/ads/AdmobInitializer.h"
#include "game/ads/AdmobInterstital.h"
#include "game/ads/AdmobVideo.h"
#include "game/ads/AltAdsVideo.h"
#include "game/ads/PlayAltAd.h"
#include "game/state/clicksfx.h"
#include "game/game_test_support.h"

namespace nh::game::testing {

// A game world with the scripted ad network, asked every frame as the session asks
// it: its outcomes arrive through the input phase and are delivered in the ad step.
struct AdWorld : GameWorld {
  ScriptedNetwork net;
  AdSystem& ads = w.system<AdSystem>();
  SettingsStore settings;
  std::vector<std::string> debug, outcomes;
  std::vector<std::string> scenes;  // every scene loaded, in order

  explicit AdWorld(const std::string& script = "{}") {
    w.setSettings(&settings);
    std::vector<std::string> errors;
    EXPECT_TRUE(net.parse(nlohmann::json::parse(script), "ads.json", errors)) << (errors.empty() ? "" : errors[0]);
    ads.setNetwork(&net);
    w.logSink = [this](const std::string& l) { debug.push_back(l); };
  }
  // The persistent click-sound entity with every ad behaviour, as the stages have it.
  Entity* clickSfx() {
    Entity* e = w.create("ClickSFX");
    e->setTag("click");
    e->add<AudioSource>();
    e->add<clicksfx>();
    e->add<AdmobInitializer>();
    e->add<AdmobInterstital>();
    e->add<AdmobVideo>();
    e->add<AltAdsVideo>();
    e->add<PlayAltAd>();
    return e;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      std::vector<AdOutcome> out;
      net.advance(1.0f / 60, out);
      for (auto& o : out) {
        outcomes.push_back(o.toText());
        EXPECT_EQ(ads.arrive(o.toText()), "");
      }
      const int loads = w.sceneLoadCount();
      w.step(1.0f / 60);
      if (w.sceneLoadCount() != loads) scenes.push_back(w.sceneName());
    }
  }
  void seconds(float s) { frames(int(s * 60 + 0.5f)); }
  // The calls the network heard from the index on.
  std::vector<std::string> callsSince(size_t from) const {
    return {net.calls().begin() + std::min(from, net.calls().size()), net.calls().end()};
  }
};

}  // namespace nh::game::testing
