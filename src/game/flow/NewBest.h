#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// Says that the run's score went into the top three, and at which place: on the screens
// where a run ends and on the menu it returns to, until the next run starts. With
// `withScore` it is the ending's line: the final score, and the place under it.
class NewBest : public Behaviour {
 public:
  // The place this run's score took in the table (1 to 3), 0 while it took none.
  inline static int place = 0;
  bool withScore = false;
  EntityRef follow;  // a text whose alpha and visibility this label keeps; none: its own

  // "1st", "2nd", "3rd"; empty for anything else.
  static std::string PlaceName(int place);
  static void describe(Describe<NewBest>& d);
  void onUpdate() override;
};

}  // namespace nh::game
