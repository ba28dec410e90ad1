#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Ramming a wreck-leaving enemy: explodes, scores and shows the wreck; the enemy stays.
// Every solid contact does all of it again, score included. It never harms the ship,
// only clears the stage's no-hit flag when the ship was vulnerable.
class Colliderr2 : public Behaviour {
 public:
  EntityRef collision;  // the body child, switched off on contact
  EntityRef Destroyed;  // the wreck picture
  TemplateRef Bang;
  int score = 0;

  static void describe(Describe<Colliderr2>& d);
  void onStart() override;
  void onSolidContact(const Contact& c) override;
};

}  // namespace nh::game
