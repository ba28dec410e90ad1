// The top-three table: strict comparisons, the first case that holds, values moved
// down read from the store, and one save for the whole table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/files/file_write.h"

#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "game/flow/InsertHighscore.h"
#include "game/flow/NewBest.h"
#include "game/state/Variables.h"

namespace nh::game {
namespace {

// Runs InsertHighscore on a World whose settings are a SettingsStore, and compares the three
// stored keys with a table written out by hand. The HighCase rows cover where a score enters, and
// a separate test covers a store without the keys. The last test stops the save at one step after
// another and reads the file back through a second store. The score reaches InsertHighscore
// through the static Variables::Score, so each test keeps the old value and puts it back.
struct Table {
  int h1, h2, h3;
  bool operator==(const Table&) const = default;
};
// gtest finds this by argument type, so a failed comparison prints the three scores in order.
void PrintTo(const Table& t, std::ostream* os) { *os << "(" << t.h1 << ", " << t.h2 << ", " << t.h3 << ")"; }

struct HighCase {
  const char* name;
  Table before;
  int score;
  Table after;
  int place;  // the place it took, 0 none
};

void PrintTo(const HighCase& c, std::ostream* os) { *os << c.name; }

class InsertHighscoreTable : public ::testing::TestWithParam<HighCase> {};

TEST_P(InsertHighscoreTable, EntersWhereItBelongs) {
  const HighCase& c = GetParam();
  SettingsStore store;
  World w;
  w.setSettings(&store);
  store.SetInt("Highscore", c.before.h1);
  store.SetInt("High2", c.before.h2);
  store.SetInt("High3", c.before.h3);
  const int saved = Variables::Score;
  Variables::Score = c.score;
  // The place is static and a refused score leaves it as it was, so without this reset a row that
  // expects 0 could see an earlier row's place.
  NewBest::place = 0;
  EXPECT_EQ(InsertHighscore(w), c.place);
  EXPECT_EQ(NewBest::place, c.place) << "kept for the screens";
  Table t{store.GetInt("Highscore"), store.GetInt("High2"), store.GetInt("High3")};
  EXPECT_EQ(t, c.after);
  EXPECT_EQ(InsertHighscore(w), 0);  // the per-frame callers offer the same score again
  EXPECT_EQ((Table{store.GetInt("Highscore"), store.GetInt("High2"), store.GetInt("High3")}), c.after)
      << "a second offer of the same score changes nothing";
  EXPECT_EQ(NewBest::place, c.place) << "and leaves the place the first one took";
  NewBest::place = 0;
  Variables::Score = saved;
}

// NewSecond: 400 lies between 500 and 300, so 300 moves down to third and 100 drops out. In the
// out-of-order rows, 7 against 5, 10, 1 beats the best but not the second, and gets no place. 7
// against 10, 1, 5 goes in second, and the old second, 1, moves down over the 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertHighscoreTable,
    ::testing::Values(HighCase{"NewBest", {500, 300, 100}, 600, {600, 500, 300}, 1},
                      HighCase{"NewSecond", {500, 300, 100}, 400, {500, 400, 300}, 2},
                      HighCase{"NewThird", {500, 300, 100}, 200, {500, 300, 200}, 3},
                      HighCase{"TieWithThird", {500, 300, 100}, 100, {500, 300, 100}, 0},
                      HighCase{"TieWithSecond", {500, 300, 100}, 300, {500, 300, 100}, 0},
                      HighCase{"TieWithBest", {500, 300, 100}, 500, {500, 300, 100}, 0},
                      HighCase{"BelowAll", {500, 300, 100}, 50, {500, 300, 100}, 0},
                      HighCase{"TieWithBestAboveTheRest", {500, 100, 50}, 500, {500, 100, 50}, 0},
                      HighCase{"ZeroIntoANewTable", {0, 0, 0}, 0, {0, 0, 0}, 0},
                      HighCase{"NegativeIntoANewTable", {0, 0, 0}, -20, {0, 0, 0}, 0},
                      HighCase{"FirstScoreIntoANewTable", {0, 0, 0}, 700, {700, 0, 0}, 1},
                      HighCase{"EditedOutOfOrderNoCaseHolds", {5, 10, 1}, 7, {5, 10, 1}, 0},
                      HighCase{"EditedOutOfOrderSecondCase", {10, 1, 5}, 7, {10, 7, 1}, 2}),
    [](const auto& i) { return std::string(i.param.name); });

// A store that has never held the keys reads 0, 0, 0 and gains them.
TEST(InsertHighscore, MissingKeysReadAsZero) {
  SettingsStore store;
  World w;
  w.setSettings(&store);
  const int saved = Variables::Score;
  Variables::Score = 42;
  InsertHighscore(w);
  EXPECT_EQ(store.GetInt("Highscore"), 42);
  // GetInt gives 0 for a missing key as well, so only HasKey shows that the zeros were really
  // stored.
  EXPECT_TRUE(store.HasKey("High2") && store.HasKey("High3"));
  EXPECT_EQ(store.GetInt("High2"), 0);
  Variables::Score = saved;
}

// A run killed at any step of saving its score: the file then holds the old table or
// the new one, never a mix, and the next start reads it without a complaint.
TEST(InsertHighscore, AKillAtAnyStepOfTheSaveLeavesTheOldTableOrTheNew) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("nh_highscore_kill_" + std::to_string(::getpid()));
  const fs::path file = dir / "settings.txt";
  const int saved = Variables::Score;
  // Only rows that change the table are used, so the old and the new one can be told apart.
  for (const HighCase& c : {HighCase{"NewBest", {500, 300, 100}, 600, {600, 500, 300}, 1},
                            HighCase{"NewSecond", {500, 300, 100}, 400, {500, 400, 300}, 2},
                            HighCase{"NewThird", {500, 300, 100}, 200, {500, 300, 200}, 3}}) {
    bool sawOld = false, sawNew = false;
    // There is no upper bound because the number of steps is not known here. If a save had three
    // steps, stopAt 0, 1 and 2 would each kill it, and 3 would run through and end the loop.
    for (int stopAt = 0;; ++stopAt) {
      fs::remove_all(dir);
      fs::create_directories(dir);
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the store opens it. The controlmode line is there to show that a killed save keeps the
      // other settings too.
      std::ofstream(file) << "Highscore=" << c.before.h1 << "\nHigh2=" << c.before.h2 << "\nHigh3=" << c.before.h3
                          << "\ncontrolmode=1\n";
      bool died = false;
      int step = 0;
      // The hook refers to locals of this pass of the loop, so it has to be cleared before they go
      // out of scope.
      SetWriteStopForTests([&](const char*) {
        // With stopAt 2, steps 0 and 1 go through and the third call dies. After that, step is no
        // longer counted.
        if (!died && step++ == stopAt) died = true;
        return died;  // once dead, nothing more is written
      });
      {
        // The inner block ends this store while the stop is still set, as a killed run would leave
        // it.
        SettingsStore store(file);
        store.log = [](const std::string&) {};
        World w;
        w.setSettings(&store);
        Variables::Score = c.score;
        InsertHighscore(w);
      }
      SetWriteStopForTests(nullptr);
      std::vector<std::string> said;
      SettingsStore next(file);
      next.log = [&](const std::string& l) { said.push_back(l); };
      const Table t{next.GetInt("Highscore"), next.GetInt("High2"), next.GetInt("High3")};
      EXPECT_TRUE(t == c.before || t == c.after) << c.name << ", killed at step " << stopAt << ": " << t.h1 << ", " << t.h2
                                                 << ", " << t.h3;
      EXPECT_EQ(next.GetInt("controlmode"), 1) << c.name << ", killed at step " << stopAt;
      EXPECT_EQ(next.setAsideNote(), "") << c.name << ", killed at step " << stopAt;
      sawOld |= t == c.before;
      sawNew |= t == c.after;
      if (!died) break;  // every step of the save has been a place to die
    }
    // The old table can only come from a run killed early enough, and the run without a kill has
    // to give the new one.
    EXPECT_TRUE(sawOld && sawNew) << c.name << ": the kills fell before and after the save";
  }
  Variables::Score = saved;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nh::game
