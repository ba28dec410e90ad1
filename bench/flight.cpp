// One flight of the pilot, measured from outside: the game's own counters are read
// here (the pilot never sees them). Prints one JSON line; scripts/curve gathers many.
//
//   nh-flight --scene Stage3 --level skilled --seed 4 [--frames 18000] [--run] [--ads MODE]
//
// A stage flight ends when the stage is left for good (its results, or the end of the
// run); with --run it follows the whole run from the scene it starts in until the run
// is over (back on the menu) or the frames are used up.
#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/world.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/Variables.h"
#include "pilot/autopilot.h"
#include "session/session.h"

namespace {

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// What was nearest the ship: an enemy, an enemy bullet or an obstacle, by its name less any
// instance number. Read the frame before a loss, it names what most likely cost the ship.
std::string NearestHazard(const nh::World& w, const nh::Entity& ship) {
  std::string best;
  float bestD = 1e30f;
  w.forEach([&](nh::Entity& e) {
    if (!e.activeInHierarchy()) return;
    const std::string& t = e.tag();
    if (t != "Enemy" && t != "EnemyBull" && t != "Obstacle") return;
    const auto d = e.position() - ship.position();
    const float d2 = d.x * d.x + d.y * d.y;
    if (d2 < bestD) {
      bestD = d2;
      best = e.name();
    }
  });
  while (!best.empty() && (std::isdigit(static_cast<unsigned char>(best.back())) || best.back() == ' ' ||
                           best.back() == '(' || best.back() == ')'))
    best.pop_back();
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nh;
  AppOptions o;
  o.headless = true;
  std::string level = "skilled";
  uint32_t seed = 1;
  int frames = 18000;
  bool wholeRun = false;
  CLI::App app{"One measured flight of the pilot"};
  app.add_option("--scene", o.scene, "Scene to start in");
  app.add_option("--level", level, "Pilot level")->check(CLI::IsMember(PilotLevelNames()));
  app.add_option("--seed", seed, "Seed of the game and the pilot");
  app.add_option("--frames", frames, "Frames at most");
  app.add_option("--ads", o.ads, "Ad network (default none)");
  app.add_option("--assets", o.assetDir, "The game's asset folder");
  app.add_flag("--run", wholeRun, "Follow the whole run, not one stage");
  CLI11_PARSE(app, argc, argv);
  o.seed = seed;
  o.frames = frames;
  if (o.ads.empty()) o.ads = "none";

  GameSession session(o);
  Autopilot pilot(session.world(), *PilotLevel(level), seed);
  if (session.ads()) pilot.watchOverlay(&session.ads()->network());
  session.addSource(pilot);
  session.setFixedStep(o.dt);
  if (!session.start()) return 1;
  World& w = session.world();
  const std::string stage = o.scene;
  const int continuesAtStart = game::Variables::continues;

  int shipsLost = 0, bossFrames = 0, objectives = 0, objectivesTotal = 0, clearFrame = 0, frame = 0;
  bool shipThere = false;
  int load = w.sceneLoadCount();
  std::string lastStage = StartsWith(stage, "Stage") ? stage : "", scene = w.sceneName();
  nlohmann::json stages = nlohmann::json::array();  // --run: one entry per stage flown
  nlohmann::json cur;
  std::vector<int> lossFrames;  // the frames each ship was lost in
  std::vector<std::string> lossBy;  // what was nearest the ship the frame before each loss
  std::string nearest;
  int bossStart = 0;  // the frame the boss first came into view
  int stageContinues = continuesAtStart;  // continues left as the stage began
  int stageNumber = 0;  // of the stage flown, for its objective flag
  bool reached = false;  // the stage's flag was set at some frame of the flight
  auto closeStage = [&](bool cleared) {
    if (cur.is_null()) return;
    cur["cleared"] = cleared;
    cur["shipsLost"] = shipsLost;
    cur["lossFrames"] = lossFrames;
    cur["lossBy"] = lossBy;
    cur["bossStartFrame"] = bossStart;
    cur["bossSeconds"] = bossFrames / 60.0;
    cur["objectives"] = objectives;
    cur["objectivesTotal"] = objectivesTotal;
    // The stage's own flag: set once its total is reached, cleared when its last ship is lost.
    const bool* met = game::Variables::ObjFlag(stageNumber);
    cur["objectiveMet"] = met && *met;
    cur["objectiveReached"] = reached;  // in any attempt, also one whose last ship was lost later
    cur["score"] = game::Variables::Score;
    cur["continuesUsed"] = stageContinues - game::Variables::continues;
    stages.push_back(cur);
    cur = nullptr;
  };
  auto openStage = [&](const std::string& name) {
    cur = {{"stage", name}, {"startFrame", frame}};
    stageContinues = game::Variables::continues;
    shipsLost = bossFrames = objectives = objectivesTotal = 0;
    stageNumber = std::atoi(name.c_str() + 5);  // "Stage3", "Stage1cont"
    reached = false;
    lossFrames.clear();
    lossBy.clear();
    bossStart = 0;
  };
  if (!lastStage.empty()) openStage(lastStage);
  for (frame = 1; frame <= frames && !w.quitRequested(); ++frame) {
    session.runFrame(o.dt);
    const bool loaded = w.sceneLoadCount() != load;
    load = w.sceneLoadCount();
    const std::string now = w.sceneName();
    const bool inStage = StartsWith(now, "Stage");
    if (loaded) {
      // A continue reloads the stage: the same stage flight goes on.
      if (inStage && now.rfind(lastStage, 0) != 0) {
        closeStage(false);
        lastStage = now;
        openStage(now);
      }
      if (StartsWith(now, "Results") && !cur.is_null()) {
        const bool noContinue = game::Variables::continues == stageContinues;
        if (!clearFrame) clearFrame = frame;
        closeStage(noContinue);
        if (!wholeRun) break;
      }
      if (now == "Main" && scene != "Main") {  // the run is over
        closeStage(false);
        break;
      }
      scene = now;
      shipThere = false;
    }
    if (!inStage) continue;
    Entity* shipE = w.findWithTag("Player");
    const bool ship = shipE != nullptr;
    if (shipThere && !ship) {
      ++shipsLost;
      lossFrames.push_back(frame);
      lossBy.push_back(nearest);
    }
    if (ship) nearest = NearestHazard(w, *shipE);
    shipThere = ship;
    if (Entity* boss = w.find("Boss"); boss && boss->position().x < w.cameraHalfWidth() + 1) {
      if (!bossFrames) bossStart = frame;
      ++bossFrames;
    }
    objectives = std::max(objectives, game::ObjectiveHelper::Objectivescore);
    if (const bool* flag = game::Variables::ObjFlag(stageNumber)) reached = reached || *flag;
    for (auto* h : w.findAllOfType<game::ObjectiveHelper>()) objectivesTotal = h->TotalStageObj;
  }
  if (!cur.is_null()) closeStage(false);
  nlohmann::json out = {{"start", stage},
                        {"level", level},
                        {"seed", seed},
                        {"frames", frame > frames ? frames : frame},
                        {"endScene", w.sceneName()},
                        {"continuesUsed", continuesAtStart - game::Variables::continues},
                        {"finalScore", game::Variables::Score},
                        {"stages", stages}};
  std::printf("%s\n", out.dump().c_str());
  session.finish();
  return 0;
}
