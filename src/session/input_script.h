#pragma once
#include <nlohmann/json.hpp>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "session/input_record.h"
#include "session/input_source.h"

namespace nh {

class World;

// Timed actions read from JSON {"actions": [{"frame": N, ...}]}: each becomes an event
// of its frame's input record (an action at frame 0 runs in the first frame). Dumps
// are not input: the front end asks for them by frame. An action with "scene": S
// counts its frame within S instead: the N-th frame since S was last loaded, so one
// script can follow a run across scene changes (the script follows a world for it).
class InputScript : public InputSource {
 public:
  struct Action {
    int frame = 0;
    nlohmann::json body;
    std::vector<InputEvent> events;  // what it says, in order (none for a dump)
  };
  // False with one line per problem; a script with errors is not run.
  bool parse(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);
  bool load(const std::string& file, std::vector<std::string>& errors);
  const std::string& file() const { return file_; }

  void follow(const World& w) { world_ = &w; }
  void fill(int frame, InputRecord& record) override;
  // Dump files due at the end of this frame.
  std::vector<std::string> dumpsAt(int frame) const;
  // One line naming the actions that never came due (past the run's end, or in a scene
  // the run did not reach), or empty when every one ran.
  std::string neverRan() const;

 private:
  std::string file_;
  std::vector<Action> actions_;
  // The world whose scenes "scene" actions count in; the scene the last filled frame
  // runs in, and its frame count since that scene was loaded.
  const World* world_ = nullptr;
  std::string scene_;
  int sceneFrame_ = 0, loads_ = -1, filled_ = 0;
  // Actions by the frame they fall on, so a frame looks only at its own: plain actions by
  // frame (0 runs in frame 1), plain dumps by their own frame, actions with "scene" by
  // (scene, frame in it). Each list holds indices into actions_ in script order.
  std::unordered_map<int, std::vector<size_t>> plain_, plainDumps_;
  std::map<std::pair<std::string, int>, std::vector<size_t>> inScene_;
  // The indices due in this frame (plain ones first looked up in `plain`), in script order.
  std::vector<size_t> dueAt(int frame, const std::unordered_map<int, std::vector<size_t>>& plain, int plainFrame) const;
  mutable std::vector<bool> ran_;  // by action: it came due
};

}  // namespace nh
