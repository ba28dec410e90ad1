#pragma once
#include <string>

#include "engine/core/world.h"

namespace nh::game {

// On the pause button inside the controls entity: the pause screen (slides in at time
// scale 0, Resume once it has slid out, the exit dialogue), the stored movement control
// and layout, the handles the control lock works on, and the lock itself.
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
  inline static EntityRef DragStatic;

  EntityRef PauseScreen;
  EntityRef PauseFrame;
  EntityRef Joystick;
  EntityRef Stick;
  EntityRef FireButton;
  EntityRef FireDummy;
  EntityRef BombButton;
  EntityRef SoundButton;
  EntityRef ControlSwitch;
  EntityRef ExitBtn;
  EntityRef SwitchButton;
  EntityRef ResumeButton;
  EntityRef Dpad;
  EntityRef ExitDialogue;
  EntityRef BGM;
  EntityRef AdObject;
  EntityRef exitbg, exityes, exitno, exittxt;
  EntityRef PauseHeader;
  EntityRef FireRightSide, FireLeftSide, BombRightSide, BombLeftSide, DpadRightSide, DpadLeftSide, JoyRightSide,
      JoyLeftSide;
  SpriteRef SoundOn, SoundOff;
  SpriteRef JoyIco, DpadIco, LeftSide, RightSide;
  // The third movement control, drag anywhere, and the auto-fire switch.
  EntityRef Drag, DragLeftSide, DragRightSide, ControlLabel, AutoFireSwitch, AutoFireIcon, AutoFireLabel;
  SpriteRef DragIco, AutoOnIco, AutoOffIco;
  bool joymode = false;
  bool openexit = false;
  bool PauseOn = false;
  bool resumeOnceBitch = true;  // Resume runs once when the frame has slid out

  void OnPause();
  void OnResume();
  void ExitButton();
  void ExitNo();
  void ExitYes();
  void JoyOn();
  void OnSideChange();
  void OnSoundBtn();
  void AutoFireBtn();
  // Stage 4 reads "Stage - 4"; names shorter than five letters leave the header alone.
  static bool HeaderFor(const std::string& scene, std::string& out);

  // The control lock: the fire, special-weapon and pause buttons and the movement control.
  static void DisbableKeys(World& w);
  static void EnableKeys(World& w);

  static void describe(Describe<PauseScript>& d);
  void onStart() override;
  void onUpdate() override;
  // Going to the background mid-stage pauses, as the pause button would.
  void onAppPause(bool paused) override;

 private:
  void Resume();
  void setScreenButtons(bool on);
  void DefaultSide();
  void InvertedSide();
  void publishHandles(bool onlyMissing);
  void showMode(int mode);
  void showAutoFire();
};

}  // namespace nh::game
