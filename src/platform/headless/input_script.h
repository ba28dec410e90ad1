#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nh {

class World;

// Timed actions read from JSON {"actions": [{"frame": N, ...}]}, applied by frame number.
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
  // Dump files due at the end of this frame.
  std::vector<std::string> dumpsAt(int frame) const;
  int lastFrame() const;
  // Actions that could not be carried out so far (each was an error line).
  int failures() const { return failures_; }
  const std::vector<Action>& actions() const { return actions_; }

 private:
  std::string file_;
  std::vector<Action> actions_;
  int failures_ = 0;
};

}  // namespace nh
