#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nh {

class World;

// Timed actions read from JSON {"actions": [{"frame": N, ...}]}, applied by frame number.
// An action with "scene": S counts its frame within S instead: frame N of the N-th
// frame since S was last loaded, so a script can follow a run across scene changes.
class InputScript {
 public:
  struct Action {
    int frame = 0;
    nlohmann::json body;
  };
  // False with one line per problem; a script with errors is not run.
  bool parse(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);
  bool load(const std::string& file, std::vector<std::string>& errors);
  // Runs the actions of this frame, except dumps; failures are error lines on the world.
  void apply(World& w, int frame);
  // Dump files due at the end of this frame (after apply for frames from 1).
  std::vector<std::string> dumpsAt(int frame) const;
  int lastFrame() const;
  // Actions that could not be carried out so far (each was an error line).
  int failures() const { return failures_; }
  const std::vector<Action>& actions() const { return actions_; }

 private:
  bool due(const Action& a, int frame) const;
  std::string file_;
  std::vector<Action> actions_;
  int failures_ = 0;
  // The scene this frame ran in, and its frame count since it was loaded.
  std::string scene_;
  int sceneFrame_ = 0, loads_ = -1;
};

}  // namespace nh
