#pragma once
#include "engine/core/world.h"

namespace nh::game {

// On the pause button inside the controls entity. So far: applies the stored movement
// control and layout to the controls, publishes the handles the control lock works on,
// and the lock itself.
class PauseScript : public Behaviour {
 public:
  // The control handles, republished whenever one is gone.
  inline static EntityRef FireBtnStatic;
  inline static EntityRef BombBtnStatic;
  inline static EntityRef DpadStatic;
  inline static EntityRef JoyStatic;
  inline static EntityRef PauseBtnStatic;
  inline static EntityRef StickStatic;
  inline static bool keysOn = true;

  EntityRef Joystick;
  EntityRef Stick;
  EntityRef FireButton;
  EntityRef FireDummy;
  EntityRef BombButton;
  EntityRef ControlSwitch;
  EntityRef SwitchButton;
  EntityRef Dpad;
  EntityRef AdObject;
  EntityRef FireRightSide, FireLeftSide, BombRightSide, BombLeftSide, DpadRightSide, DpadLeftSide, JoyRightSide,
      JoyLeftSide;
  SpriteRef JoyIco, DpadIco, LeftSide, RightSide;
  bool joymode = false;

  // The control lock: the fire, special-weapon and pause buttons and the movement control.
  static void DisbableKeys(World& w);
  static void EnableKeys(World& w);

  static void describe(Describe<PauseScript>& d);
  void onStart() override;
  void onUpdate() override;

 private:
  void DefaultSide();
  void InvertedSide();
  void publishHandles(bool onlyMissing);
};

}  // namespace nh::game
