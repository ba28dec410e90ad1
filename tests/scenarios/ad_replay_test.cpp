// A run whose ads came from the scripted network replays from its recording alone:
// the network's script is gone by then and every state hash still matches, while a
// recording without one of its ad outcomes parts from the run where it was taken out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "program_run.h"

namespace nh::scenarios {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The game binary with these arguments; what it printed on stderr.
ProgramRun Game(const std::string& args) {
  return RunCommand("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(NH_BINARY) + "' " + args + " 2>&1 > /dev/null");
}

struct AdRun {
  fs::path dir;
  explicit AdRun(const char* name) {
    dir = fs::temp_directory_path() / (std::string("nh_ad_replay_") + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~AdRun() { fs::remove_all(dir); }
  fs::path at(const char* f) const { return dir / f; }
  void write(const char* f, const std::string& text) const { std::ofstream(at(f), std::ios::binary) << text; }
};

// Stage1 with its ClickSFX: the first video is shown at frame 240 and watched to the
// reward; the state carries each ad's state (dumped by the ad behaviours).
void Record(const AdRun& r) {
  r.write("ads.json", R"({"load": 0.5, "show": 2, "interstitial": {"loads": ["fill"]},
                          "rewarded": {"loads": ["fill", "fill", "fill"], "shows": ["earned"]}})");
  r.write("script.json", R"({"actions": [{"frame": 240, "call": "AdmobVideo.ShowRewardedAd", "on": "ClickSFX"}]})");
  const ProgramRun p = Game("--headless --scene Stage1 --frames 480 --ads 'script:" + r.at("ads.json").string() + "' --input '" +
                                 r.at("script.json").string() + "' --record '" + r.at("run.nhr").string() + "' --dump '" +
                                 r.at("recorded.json").string() + "'");
  ASSERT_EQ(p.code, 0) << p.out;
}

const json* Entity(const json& dump, const std::string& name) {
  for (auto& e : dump["entities"])
    if (e["name"] == name) return &e;
  return nullptr;
}

TEST(AdReplay, TheRecordingAloneBringsTheAdsBack) {
  AdRun r("alone");
  Record(r);
  const std::string text = Slurp(r.at("run.nhr"));
  for (const char* line : {"\nad init\n", "\nad rewarded 2 loaded\n", "\nad rewarded 2 earned\n", "\nad rewarded 2 closed\n"})
    EXPECT_NE(text.find(line), std::string::npos) << "the recording holds " << line;
  fs::remove(r.at("ads.json"));  // the network's script is gone: a replay must not need it
  const ProgramRun p = Game("--headless --replay '" + r.at("run.nhr").string() + "' --dump '" + r.at("replayed.json").string() + "'");
  EXPECT_EQ(p.code, 0) << p.out;
  EXPECT_NE(p.out.find("state hashes matched"), std::string::npos) << p.out;
  json recorded = json::parse(Slurp(r.at("recorded.json"))), replayed = json::parse(Slurp(r.at("replayed.json")));
  const json* a = Entity(recorded, "ClickSFX");
  const json* b = Entity(replayed, "ClickSFX");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  EXPECT_NE(a->dump().find("\"closed\""), std::string::npos) << "the first video was shown and closed: " << a->dump();
}

TEST(AdReplay, AnOutcomeTakenOutOfTheRecordingPartsTheReplay) {
  AdRun r("cut");
  Record(r);
  std::string text = Slurp(r.at("run.nhr"));
  const size_t at = text.find("\nad rewarded 2 loaded\n");
  ASSERT_NE(at, std::string::npos);
  text.erase(at, std::string("\nad rewarded 2 loaded").size());
  r.write("cut.nhr", text);
  const ProgramRun p = Game("--headless --replay '" + r.at("cut.nhr").string() + "'");
  EXPECT_EQ(p.code, 1) << p.out;
  EXPECT_NE(p.out.find("the state parts from the recording"), std::string::npos) << p.out;
}

}  // namespace
}  // namespace nh::scenarios
