#pragma once
#include <vector>

#include "engine/core/world.h"

namespace nh::game {

// The main menu ("Main", "Main0"): buttons slide in, the title fades in, a random
// background on the persistent background camera, an optional notice and the exit
// dialogue that the back key opens and closes.
class MainMenuScript : public Behaviour {
 public:
  int bgnumber = 0;
  SpriteRef On, Off;
  EntityRef ExitBtn, ExitDialogue, exitbg, exityes, exitno, exittxt;
  EntityRef notice, noticeBG, noticeTXT, noticeYES;
  EntityRef HowBtn, HiBtn, SoudnBtn, PlayBtn;
  EntityRef BgCam, bg, LOGO;
  bool bgdestroyer = false;
  bool exit = false;
  bool showNotice = false;
  bool doOnceinUpdate = true;
  std::vector<MaterialRef> Bgs = std::vector<MaterialRef>(9);  // slot 0 is never chosen
  bool leaving = false;  // a scene change (or the quit) has been asked for

  void PlayButton();
  void test();
  void HighscoreBtn();
  void HowtoBtn();
  void SoundButton();
  void ExitButton();
  void ExitNo();
  void ExitYes();
  void NoticeYes();

  static void describe(Describe<MainMenuScript>& d);
  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

 private:
  void NoticePanel();
  void DisableButtons();
  void setButtons(bool on);
  void startRun();
  bool leave();
};

}  // namespace nh::game
