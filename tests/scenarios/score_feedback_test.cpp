// What the score tells the player, through the game binary: a floating number at every
// kill and pickup with the points it gave; the results total counting up while the HUD
// keeps the arrival score (a tap finishes the count, once); "NEW BEST" with the table
// place where a run ends and its score goes into the top three (the last results, the
// continue screen's No, the pause exit, the ending), and nowhere else.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace nh::scenarios {
namespace {

using json = nlohmann::json;

json At(const char* scene, int frame, json a) {
  a["frame"] = frame;
  if (scene) a["scene"] = scene;
  return a;
}
int Stat(const json& dump, const char* name) { return dump["statics"][name].get<int>(); }
std::string TextOf(const json& dump, const std::string& name) {
  const json* e = ActiveNamed(dump, name);
  return e ? (*e)["components"]["text"]["text"].get<std::string>() : "<none>";
}
// A settings file holding a high-score table, for the length of one test.
struct TableFile {
  std::filesystem::path file;
  TableFile(const std::string& name, int h1, int h2, int h3) {
    file = std::filesystem::temp_directory_path() / ("nh_score_" + name + "_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << "# ninth-horizon settings v1\nHigh2=" << h2 << "\nHigh3=" << h3 << "\nHighscore=" << h1 << "\n";
  }
  ~TableFile() { std::filesystem::remove(file); }
  std::string option() const { return "--settings '" + file.string() + "'"; }
};
json Settings(const json& dump) {
  return {dump["settings"].value("Highscore", 0), dump["settings"].value("High2", 0), dump["settings"].value("High3", 0)};
}

// The floating scores in the air in a dump.
struct Popup {
  int id = 0;
  int points = 0;
  float age = 0, x = 0, y = 0;  // seconds shown; where it was shown (world units)
};
std::vector<Popup> Popups(const json& dump) {
  std::vector<Popup> out;
  for (auto& e : dump["entities"]) {
    if (e["name"] != "ScorePopup" || e["activeInHierarchy"] != true) continue;
    for (auto& b : e["behaviours"])
      if (b["type"] == "ScorePopup") {
        const std::string t = e["components"]["text"]["text"];
        out.push_back({e["id"].get<int>(), t.size() > 1 && t[0] == '+' ? std::stoi(t.substr(1)) : -1, b["fields"]["age"].get<float>(),
                       b["fields"]["from"][0].get<float>(), b["fields"]["from"][1].get<float>()});
      }
  }
  return out;
}

constexpr int kEvery = 3;  // frames between dumps while watching for popups

// ---- floating scores ----

// Five darts worth 100 each fall to held fire ("ContinueRow"): each kill puts its own
// +100 in the air where the dart was, as the score goes up by it.
TEST(ScoreFeedback, EveryKillFloatsItsPointsWhereTheEnemyWas) {
  json a = json::array({At(nullptr, 2, {{"call", "PlayerShooting.FireDown"}, {"on", "VarHandler"}})});
  for (int f = kEvery; f <= 660; f += kEvery) a.push_back(At(nullptr, f, {{"dump", "@OUT@/f" + std::to_string(f) + ".json"}}));
  TableFile table("popup_kills", 0, 0, 0);
  ScenarioRun run("popup_kills", "ContinueRow", 661, table.option(), json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  int launched = 0, lastScore = 0;
  std::vector<Popup> before;
  for (int f = kEvery; f <= 660; f += kEvery) {
    const json d = run.dump("f" + std::to_string(f) + ".json");
    ASSERT_FALSE(d.is_null()) << f;
    const int score = Stat(d, "Variables.Score");
    int fresh = 0;  // points of the numbers shown since the last look
    for (const Popup& p : Popups(d)) {
      EXPECT_EQ(p.points, 100) << "frame " << f;
      EXPECT_GT(p.x, -6.0f) << "ahead of the ship, where the row flies";
      EXPECT_NEAR(p.y, 0.3f, 0.01f) << "just above the row's line";
      // Shown since the last look: not in the air then, or in the air since longer (reused).
      bool seen = false;
      for (const Popup& q : before) seen = seen || (q.id == p.id && q.age < p.age);
      if (!seen) fresh += p.points, ++launched;
    }
    before = Popups(d);
    EXPECT_EQ(fresh, score - lastScore) << "frame " << f << ": every point won floats up, and only those";
    lastScore = score;
  }
  EXPECT_EQ(lastScore, 500);
  EXPECT_EQ(launched, 5);
}

// The ship flies through a power-up on its way in: 100 points, floating where it was.
TEST(ScoreFeedback, APickupFloatsItsPointsWhereItWas) {
  json a = json::array();
  for (int f = 2; f <= 100; f += 2) a.push_back(At(nullptr, f, {{"dump", "@OUT@/f" + std::to_string(f) + ".json"}}));
  TableFile table("popup_pickup", 0, 0, 0);
  ScenarioRun run("popup_pickup", "PickupOnTheWay", 101, table.option(), json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();
  int taken = 0;
  for (int f = 2; f <= 100; f += 2) {
    const json d = run.dump("f" + std::to_string(f) + ".json");
    if (taken == 0 && Stat(d, "Variables.Score") > 0) taken = f;
    if (!taken || f > taken) continue;
    EXPECT_EQ(Stat(d, "Variables.Score"), 100);
    const std::vector<Popup> p = Popups(d);
    ASSERT_EQ(p.size(), 1u) << "frame " << f;
    EXPECT_EQ(p[0].points, 100);
    EXPECT_NEAR(p[0].x, -7.5f, 0.01f) << "where the power-up sat (canvas x -75)";
    EXPECT_NEAR(p[0].y, -0.2f, 0.01f) << "under its label";
  }
  ASSERT_GT(taken, 0) << "the ship never took the power-up";
  const json end = run.dump("final.json");
  EXPECT_TRUE(Popups(end).empty()) << "gone again after its rise";
  EXPECT_EQ(Stat(end, "Variables.Score"), 100) << "once";
}

// ---- the results tally ----

// The row of darts down (500), the stage is ended: Results2 adds its perfect bonus
// (2000) and objective bonus (100). The count starts once the texts are in (0.8 s) and
// takes 1.2 s; a tap or a key in it finishes it; one in the screen's first frames (left
// over from the stage's fire) is not a skip, and a second changes nothing.
struct TallyRow {
  const char* name;
  std::vector<std::pair<int, json>> taps;  // Results2 frame, input
  int wholeFrom;                           // the first looked-at frame with the total whole
};

json Tap() { return {{"pointer", "down"}, {"id", 3}, {"at", {0, 0}}}; }
json Untap() { return {{"pointer", "up"}, {"id", 3}, {"at", {0, 0}}}; }

TEST(ScoreFeedback, TheResultsTotalCountsUpWhileTheHudHoldsTheArrivalScoreAndATapFinishesItOnce) {
  const std::vector<int> looks = {1, 30, 45, 60, 71, 72, 80, 100, 119, 125, 200};
  const std::vector<TallyRow> rows = {
      {"NoTap", {}, 125},
      {"TapInTheFirstFrames", {{3, Tap()}, {4, Untap()}}, 125},
      {"TapDuringTheCount", {{70, Tap()}, {71, Untap()}}, 71},
      {"KeyDuringTheCount", {{70, {{"key", "Space"}}}}, 71},
      {"TwoTaps", {{70, Tap()}, {71, Untap()}, {79, Tap()}, {80, Untap()}}, 71},
  };
  int stay = -1;  // frames from the results to the next card, as the untapped run has them
  for (const TallyRow& r : rows) {
    SCOPED_TRACE(r.name);
    json a = json::array({At(nullptr, 2, {{"call", "PlayerShooting.FireDown"}, {"on", "VarHandler"}}),
                          At(nullptr, 620, {{"set", {{"SceneChanger.BossName", "Gone"}}}, {"on", "StageEnd"}})});
    for (int f : looks) a.push_back(At("Results2", f, {{"dump", "@OUT@/r" + std::to_string(f) + ".json"}}));
    for (auto& [f, input] : r.taps) a.push_back(At("Results2", f, input));
    a.push_back(At("PreStage3", 1, {{"dump", "@OUT@/card.json"}}));
    TableFile table(std::string("tally_") + r.name, 0, 0, 0);
    ScenarioRun run(std::string("tally_") + r.name, "ContinueRow", 1300, table.option(), json{{"actions", a}}.dump());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText();
    for (int f : looks) {
      const json d = run.dump("r" + std::to_string(f) + ".json");
      ASSERT_EQ(d["scene"], "Results2") << "frame " << f;
      EXPECT_EQ(Stat(d, "Variables.Score"), 2600) << "the bonuses are added at once, as before";
      const int total = std::stoi(TextOf(d, "TotalScore"));
      // The HUD draws before the count in a frame: it follows one frame after.
      const bool whole = f >= r.wholeFrom;
      if (whole) {
        EXPECT_EQ(total, 2600) << "frame " << f;
        if (f > r.wholeFrom) {
          EXPECT_EQ(TextOf(d, "Score"), "Score : 2600") << "frame " << f;
        }
      } else {
        EXPECT_EQ(TextOf(d, "Score"), "Score : 500") << "frame " << f << ": the HUD keeps the arrival score";
        if (f <= 45) {
          EXPECT_EQ(total, 500) << "frame " << f << ": the count waits for the texts";
        } else {
          EXPECT_TRUE(total > 500 && total < 2600) << "frame " << f << ": counting, at " << total;
        }
      }
    }
    const json first = run.dump("r1.json"), card = run.dump("card.json");
    ASSERT_EQ(card["scene"], "PreStage3");
    EXPECT_EQ(Stat(card, "Variables.Score"), 2600) << "no tap adds or takes anything";
    const int frames = card["frame"].get<int>() - first["frame"].get<int>();
    if (stay < 0) stay = frames;
    EXPECT_EQ(frames, stay) << "a tap finishes the count, never the screen";
  }
}

// ---- NEW BEST ----

// Each way a run ends with its score offered to the table, from a table that the score
// goes into at each place, or not at all: the screen and the menu after it say NEW BEST
// with the place exactly when it went in, and the table takes the score once.
enum class Path { LastResults, ContinueNo, PauseExit, Ending };
struct BestRow {
  const char* name;
  Path path;
  int h1, h2, h3;   // the table before
  const char* said; // what the screen says ("" nothing)
  json after;       // the table after
};
void PrintTo(const BestRow& r, std::ostream* os) { *os << r.name; }
class NewBestPaths : public ::testing::TestWithParam<BestRow> {};

// Results9 on its own: the run's score of 0 plus the perfect bonus, 9000, said once
// the total has counted up to it.
// ContinueRow: the darts (500), then the ship and its reserves lost, the continue
// screen at frame 910; No when its buttons are in. Or the back key at 650, Exit, Yes.
// ToTheEnding: 700, then the final card with no objective met: the ending.
TEST_P(NewBestPaths, SayTheTablePlaceWhenTheScoreGoesIn) {
  const BestRow& r = GetParam();
  json a = json::array();
  const char* scene = "ContinueRow";
  const char* screen = "";    // the screen that says it, and the frame it is looked at
  int look = 0, frames = 0;
  std::string label = "NewBest";
  switch (r.path) {
    case Path::LastResults:
      scene = "Results9", screen = "Results9", look = 150, frames = 500;
      a.push_back(At("Results9", 100, {{"dump", "@OUT@/counting.json"}}));
      break;
    case Path::ContinueNo:
      a.push_back(At(nullptr, 2, {{"call", "PlayerShooting.FireDown"}, {"on", "VarHandler"}}));
      for (int i = 0; i < 4; ++i) a.push_back(At(nullptr, 700 + 60 * i, {{"call", "PlayerDamageHandler.Die"}, {"on", "PlayerShip"}}));
      a.push_back(At("Continue", 130, {{"click", "ContinueCanvas/NoButton"}}));
      a.push_back(At("Continue", 131, {{"click", "ContinueCanvas/NoButton"}}));  // a second tap
      screen = "Continue", look = 132, frames = 1300;
      break;
    case Path::PauseExit:
      a.push_back(At(nullptr, 2, {{"call", "PlayerShooting.FireDown"}, {"on", "VarHandler"}}));
      a.push_back(At(nullptr, 650, {{"back", true}}));
      a.push_back(At(nullptr, 660, {{"click", "ControlCam/PauseScreen/ExitBtn"}}));
      a.push_back(At(nullptr, 730, {{"click", "ControlCam/PauseScreen/ExitDialogue/ExitYes"}}));
      frames = 1000;
      break;
    case Path::Ending:
      scene = "ToTheEnding";
      a.push_back(At("ToTheEnding", 5, {{"call", "PreStageScript.ProceedButtonn"}, {"on", "Canvas/Card"}}));
      screen = "PreStage9", look = 120, frames = 900, label = "FinalScore";
      break;
  }
  if (*screen) a.push_back(At(screen, look, {{"dump", "@OUT@/screen.json"}}));
  a.push_back(At("Main", 30, {{"dump", "@OUT@/menu.json"}}));
  TableFile table(std::string("best_") + r.name, r.h1, r.h2, r.h3);
  ScenarioRun run(std::string("best_") + r.name, scene, frames, table.option(), json{{"actions", a}}.dump());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText();

  const std::string said = *r.said ? std::string("NEW BEST  ·  ") + r.said + " place" : "";
  if (*screen) {
    const json d = run.dump("screen.json");
    ASSERT_EQ(d["scene"], screen) << run.stderrText();
    const std::string expect = r.path == Path::Ending ? "Final score : 700" + (said.empty() ? "" : "\n" + said) : said;
    EXPECT_EQ(TextOf(d, label), expect);
  }
  if (r.path == Path::LastResults) {
    EXPECT_EQ(TextOf(run.dump("counting.json"), "NewBest"), "") << "not while the total counts up";
  }
  const json menu = run.dump("menu.json");
  ASSERT_EQ(menu["scene"], "Main") << run.stderrText();
  EXPECT_EQ(TextOf(menu, "NewBest"), said) << "the menu the run returns to";
  EXPECT_EQ(Settings(menu), r.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewBestPaths,
    ::testing::Values(BestRow{"LastResultsFirst", Path::LastResults, 0, 0, 0, "1st", {9000, 0, 0}},
                      BestRow{"LastResultsSecond", Path::LastResults, 20000, 5000, 100, "2nd", {20000, 9000, 5000}},
                      BestRow{"LastResultsThird", Path::LastResults, 20000, 15000, 100, "3rd", {20000, 15000, 9000}},
                      BestRow{"LastResultsTie", Path::LastResults, 20000, 9000, 100, "", {20000, 9000, 100}},
                      BestRow{"LastResultsBelow", Path::LastResults, 30000, 20000, 10000, "", {30000, 20000, 10000}},
                      BestRow{"ContinueNoFirst", Path::ContinueNo, 400, 300, 200, "1st", {500, 400, 300}},
                      BestRow{"ContinueNoThird", Path::ContinueNo, 900, 800, 100, "3rd", {900, 800, 500}},
                      BestRow{"ContinueNoBelow", Path::ContinueNo, 900, 800, 600, "", {900, 800, 600}},
                      BestRow{"PauseExitSecond", Path::PauseExit, 900, 300, 100, "2nd", {900, 500, 300}},
                      BestRow{"PauseExitBelow", Path::PauseExit, 900, 800, 600, "", {900, 800, 600}},
                      BestRow{"EndingFirst", Path::Ending, 0, 0, 0, "1st", {700, 0, 0}},
                      BestRow{"EndingBelow", Path::Ending, 900, 800, 701, "", {900, 800, 701}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nh::scenarios
