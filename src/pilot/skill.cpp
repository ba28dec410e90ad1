#include "pilot/skill.h"

namespace nh {

namespace {
// The three levels. A novice sees late, drifts off its aim and lets bullets come
// close; an expert reads the field a second ahead and goes for every target.
PilotSkill Level(const char* name, int reaction, float aim, int lookahead, float margin, float pickup, float objective, int crowd,
                 int read) {
  PilotSkill s;
  s.name = name;
  s.reactionFrames = reaction;
  s.aimError = aim;
  s.lookaheadFrames = lookahead;
  s.safetyMargin = margin;
  s.pickupWeight = pickup;
  s.objectiveWeight = objective;
  s.crowdCount = crowd;
  s.readFrames = read;
  return s;
}

const std::vector<PilotSkill>& Levels() {
  static const std::vector<PilotSkill> levels = {
      //     name       react  aim   look  margin pickup obj  crowd read
      Level("novice", 18, 0.6f, 20, 0.10f, 0.2f, 1.0f, 6, 60),
      Level("skilled", 10, 0.3f, 40, 0.25f, 0.6f, 2.0f, 4, 40),
      Level("expert", 5, 0.12f, 60, 0.35f, 1.0f, 3.0f, 3, 20),
  };
  return levels;
}
}  // namespace

std::optional<PilotSkill> PilotLevel(const std::string& name) {
  for (const PilotSkill& s : Levels())
    if (s.name == name) return s;
  return std::nullopt;
}

std::vector<std::string> PilotLevelNames() {
  std::vector<std::string> out;
  for (const PilotSkill& s : Levels()) out.push_back(s.name);
  return out;
}

}  // namespace nh
