#pragma once
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace nh::game {

// The special-weapon button's look: the icon of the weapon a press would use, its stock,
// a faded escort icon, or a faded "nothing" icon with the button locked.
class BombButton : public Behaviour {
 public:
  Ref<Image> myImageComponent;
  EntityRef IconObj;
  SpriteRef disabled, Bombs, LineBomb, LaserBomb, HomingMissile, Canon;
  EntityRef Count;
  Color notFaded = Color::White();
  Color faded = Color::White();

  static void describe(Describe<BombButton>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
