#pragma once
#include "engine/core/world.h"

namespace nh::game {

// On the drag-anywhere control: the finger's travel steers at the ship's own speed
// limit, so the ship keeps step with the finger up to that speed and no further.
class DragHandler : public Behaviour {
 public:
  EntityRef playerinstance;  // the ship, cached; looked up again whenever it is absent

  static void describe(Describe<DragHandler>& d);
  void onUpdate() override;
};

}  // namespace nh::game
