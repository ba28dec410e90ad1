#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "session/input_source.h"

namespace nh {

// Timed actions read from JSON {"actions": [{"frame": N, ...}]}: each becomes an event
// of its frame's input record (an action at frame 0 runs in the first frame). Dumps
// are not input: the front end asks for them by frame.
class InputScript : public InputSource {
 public:
  struct Action {
    int frame = 0;
    nlohmann::json body;
  };
  // False with one line per problem; a script with errors is not run.
  bool parse(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);
  bool load(const std::string& file, std::vector<std::string>& errors);
  const std::string& file() const { return file_; }

  void fill(int frame, InputRecord& record) override;
  // Dump files due at the end of this frame.
  std::vector<std::string> dumpsAt(int frame) const;

 private:
  std::string file_;
  std::vector<Action> actions_;
};

}  // namespace nh
