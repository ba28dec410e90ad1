/*
 * Runs the pause from onUpdate in steps: OnPause stops time, music and controls at once, while
 * OnResume just clears PauseOn and lets the panels slide out before Resume undoes the rest. The
 * exit dialogue works likewise: openexit sets its direction, and the update hands over the buttons
 * once it has opened or closed. Movement control, side and auto-fire are kept as stored settings
 * and applied again at start. The static handles and keysOn are shared with AutoFire and
 * BombButton, so the handles are filled at start and gaps are refilled on later updates.
 */
#include "game/menus/PauseScript.h"

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/ui/drag_pad.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"
#include "game/ads/AdmobInterstital.h"
#include "game/common.h"
#include "game/flow/ContinueScript.h"
#include "game/flow/Initiate.h"
#include "game/flow/InsertHighscore.h"
#include "game/menus/Dialogue.h"
#include "game/player/AutoFire.h"
#include "game/player/DpadHandler.h"
#include "game/player/PlayerShooting.h"
#include "game/state/clicksfx.h"
#include "game/ui/screen_ui.h"

namespace nh::game {

NH_BEHAVIOUR(PauseScript);

void PauseScript::describe(Describe<PauseScript>& d) {
  d.staticField("FireBtnStatic", &FireBtnStatic).staticField("BombBtnStatic", &BombBtnStatic)
      .staticField("DpadStatic", &DpadStatic).staticField("JoyStatic", &JoyStatic)
      .staticField("PauseBtnStatic", &PauseBtnStatic).staticField("StickStatic", &StickStatic)
      .staticField("keysOn", &keysOn).staticField("DragStatic", &DragStatic);
  d.field("PauseScreen", &PauseScript::PauseScreen).field("PauseFrame", &PauseScript::PauseFrame)
      .field("Joystick", &PauseScript::Joystick).field("Stick", &PauseScript::Stick)
      .field("FireButton", &PauseScript::FireButton).field("FireDummy", &PauseScript::FireDummy)
      .field("BombButton", &PauseScript::BombButton).field("SoundButton", &PauseScript::SoundButton)
      .field("ControlSwitch", &PauseScript::ControlSwitch).field("ExitBtn", &PauseScript::ExitBtn)
      .field("SwitchButton", &PauseScript::SwitchButton).field("ResumeButton", &PauseScript::ResumeButton)
      .field("Dpad", &PauseScript::Dpad).field("ExitDialogue", &PauseScript::ExitDialogue)
      .field("BGM", &PauseScript::BGM).field("AdObject", &PauseScript::AdObject)
      .field("exitbg", &PauseScript::exitbg).field("exityes", &PauseScript::exityes)
      .field("exitno", &PauseScript::exitno).field("exittxt", &PauseScript::exittxt)
      .field("PauseHeader", &PauseScript::PauseHeader)
      .field("FireRightSide", &PauseScript::FireRightSide).field("FireLeftSide", &PauseScript::FireLeftSide)
      .field("BombRightSide", &PauseScript::BombRightSide).field("BombLeftSide", &PauseScript::BombLeftSide)
      .field("DpadRightSide", &PauseScript::DpadRightSide).field("DpadLeftSide", &PauseScript::DpadLeftSide)
      .field("JoyRightSide", &PauseScript::JoyRightSide).field("JoyLeftSide", &PauseScript::JoyLeftSide)
      .field("SoundOn", &PauseScript::SoundOn).field("SoundOff", &PauseScript::SoundOff)
      .field("JoyIco", &PauseScript::JoyIco).field("DpadIco", &PauseScript::DpadIco)
      .field("LeftSide", &PauseScript::LeftSide).field("RightSide", &PauseScript::RightSide)
      .field("Drag", &PauseScript::Drag).field("DragLeftSide", &PauseScript::DragLeftSide)
      .field("DragRightSide", &PauseScript::DragRightSide).field("ControlLabel", &PauseScript::ControlLabel)
      .field("AutoFireSwitch", &PauseScript::AutoFireSwitch).field("AutoFireIcon", &PauseScript::AutoFireIcon)
      .field("AutoFireLabel", &PauseScript::AutoFireLabel).field("DragIco", &PauseScript::DragIco)
      .field("AutoOnIco", &PauseScript::AutoOnIco).field("AutoOffIco", &PauseScript::AutoOffIco)
      .field("joymode", &PauseScript::joymode).field("openexit", &PauseScript::openexit)
      .field("PauseOn", &PauseScript::PauseOn).field("resumeOnceBitch", &PauseScript::resumeOnceBitch);
  // Resume is left out of these names on purpose of order: it has to wait for the slide-out, so
  // the update calls it and OnResume is the entry for a press.
  d.method("OnPause", &PauseScript::OnPause).method("OnResume", &PauseScript::OnResume)
      .method("ExitButton", &PauseScript::ExitButton).method("ExitNo", &PauseScript::ExitNo)
      .method("ExitYes", &PauseScript::ExitYes).method("JoyOn", &PauseScript::JoyOn)
      .method("OnSideChange", &PauseScript::OnSideChange).method("OnSoundBtn", &PauseScript::OnSoundBtn)
      .method("AutoFireBtn", &PauseScript::AutoFireBtn);
}

namespace {
// Anchored position, then both anchors, from the reference; size and pivot stay.
void Place(const EntityRef& control, const EntityRef& reference) {
  Entity* c = control.get();
  Entity* ref = reference.get();
  // With the control or its reference missing, or a reference without a rect, the control keeps
  // the place it has.
  if (!c || !ref || !ref->hasRect()) return;
  c->setAnchoredPosition(ref->anchoredPosition());
  c->setAnchors(ref->rect().anchorMin, ref->rect().anchorMax);
}
// The lock's look: the set of touch controls a handle belongs to hides while locked,
// so a locked control never looks pressable.
void LookLocked(const EntityRef& control, bool locked) {
  // The walk starts at the control itself and stops at the nearest set above it. An empty handle,
  // or a control outside any set, changes nothing.
  for (Entity* e = control.get(); e; e = e->parent())
    if (auto* set = e->get<TouchControls>()) {
      set->setLocked(locked);
      return;
    }
}
}  // namespace

void PauseScript::DisbableKeys(World& w) {
  // The flag matters as much as the buttons: BombButton's update would make its button pressable
  // again on a running stage if keysOn did not tell it the lock holds.
  keysOn = false;
  for (const EntityRef* r : {&FireBtnStatic, &BombBtnStatic, &PauseBtnStatic}) LookLocked(*r, true);
  for (const EntityRef* r : {&FireBtnStatic, &BombBtnStatic, &PauseBtnStatic}) SetInteractable(*r, false);
  // Each control is silenced in its own way: drag loses its component, the D-pad goes through its
  // handler, the stick's entity is deactivated. A stored mode other than 0 or 2 is treated as the
  // D-pad, so 5 acts like 1.
  const int mode = GetSetting(w, "controlmode");
  if (mode == 2) SetEnabled<DragPad>(DragStatic.get(), false);
  else if (mode != 0) DpadHandler::SetDpadActive(false);
  else SetActive(StickStatic, false);
}

void PauseScript::EnableKeys(World& w) {
  keysOn = true;
  for (const EntityRef* r : {&FireBtnStatic, &BombBtnStatic, &PauseBtnStatic}) LookLocked(*r, false);
  for (const EntityRef* r : {&FireBtnStatic, &BombBtnStatic, &PauseBtnStatic}) SetInteractable(*r, true);
  // The mode is read afresh, not remembered from the lock, so a control chosen on the pause screen
  // is the one that gets switched on.
  const int mode = GetSetting(w, "controlmode");
  if (mode == 2) SetEnabled<DragPad>(DragStatic.get(), true);
  else if (mode != 0) DpadHandler::SetDpadActive(true);
  else SetActive(StickStatic, true);
}

void PauseScript::DefaultSide() {
  // Fire and special weapon go right, all three movement controls left. The inactive ones are
  // placed too, so a later change of control needs no new layout.
  Place(FireButton, FireRightSide);
  Place(FireDummy, FireRightSide);
  Place(BombButton, BombRightSide);
  Place(Dpad, DpadLeftSide);
  Place(Joystick, JoyLeftSide);
  Place(Drag, DragLeftSide);
  SetSetting(world(), "controlside", 0);
}

void PauseScript::InvertedSide() {
  Place(FireButton, FireLeftSide);
  Place(FireDummy, FireLeftSide);
  Place(BombButton, BombLeftSide);
  Place(Dpad, DpadRightSide);
  Place(Joystick, JoyRightSide);
  Place(Drag, DragRightSide);
  // Any nonzero side read at start ends up stored as 1 here.
  SetSetting(world(), "controlside", 1);
}

void PauseScript::publishHandles(bool onlyMissing) {
  // A stage's own copy of the controls, on its way out because the run's are already
  // there, never takes the handles from them.
  for (const Entity* e = &entity(); e; e = e->parent())
    if (e->isDestroyPending()) return;
  // With onlyMissing a live handle is kept and just the empty ones are filled; without it this
  // copy of the controls takes over every handle.
  auto publish = [&](EntityRef& handle, EntityRef from) {
    if (!onlyMissing || !handle) handle = from;
  };
  publish(FireBtnStatic, FireButton);
  publish(BombBtnStatic, BombButton);
  publish(PauseBtnStatic, EntityRef(&entity()));
  publish(JoyStatic, Joystick);
  publish(DpadStatic, Dpad);
  publish(StickStatic, Stick);
  publish(DragStatic, Drag);
}

void PauseScript::onStart() {
  // Looked up by name, which replaces whatever the field held; ExitYes later searches this entity
  // for the ad behaviour.
  AdObject = world().find("ClickSFX");
  // The answers stay dead until the update finds the dialogue fully open.
  for (const EntityRef* r : {&exityes, &exitno}) dialogue::SetAnswering(*r, false);
  // Any other stored mode: the scene data's choice stands.
  if (const int mode = GetSetting(world(), "controlmode"); mode >= 0 && mode <= 2) showMode(mode);
  showAutoFire();
  if (GetSetting(world(), "controlside") != 0) {
    SetPicture(SwitchButton, RightSide);
    InvertedSide();
  } else {
    SetPicture(SwitchButton, LeftSide);
    DefaultSide();
  }
  publishHandles(false);
  LookLocked(EntityRef(&entity()), !keysOn);  // new controls take on the lock as it stands
}

bool PauseScript::HeaderFor(const std::string& scene, std::string& out) {
  // The split is by position, not by content: "Stage12" gives "Stage - 12", "Main" has four
  // letters and returns false with out untouched, and a name of exactly five letters gets the dash
  // with nothing after it.
  if (scene.size() < 5) return false;
  out = scene.substr(0, 5) + " - " + scene.substr(5);
  return true;
}

namespace {
constexpr float kExitOpen = 0.85f;  // the exit panel grows to the first step at or past this
Entity* Live(EntityRef& r) { return r.get(); }
AudioSource* Music(const EntityRef& r) { return r.get<AudioSource>(); }
}  // namespace

void PauseScript::onUpdate() {
  // Handles can go empty when their controls are destroyed, so the gaps are filled before the lock
  // is used further down in this update.
  publishHandles(true);
  // The music entity may be replaced during play. When none is found the reference is empty, and
  // pausing and resuming skip the music.
  if (!Live(BGM)) {
    Entity* m = world().find("BGM");
    BGM = m ? EntityRef(m) : EntityRef();
  }
  if (BackPressed(world())) {
    // Back opens the pause only while the controls are unlocked. On the pause screen it closes the
    // exit dialogue, and with no dialogue open it does nothing here.
    if (!PauseOn && keysOn) OnPause();
    else if (PauseOn && openexit) ExitNo();
  }

  // Each piece has its own pair of x limits and stops by itself at the first step that reaches or
  // passes one. The steps are fixed per update and not scaled by time, since the time scale is 0
  // while the screen slides in.
  struct Slide { EntityRef* e; float shown, hidden; };
  const Slide slides[] = {{&PauseFrame, 30, -60},    {&ControlSwitch, 16, -78}, {&SoundButton, 16, -78},
                          {&SwitchButton, 40, -54},  {&ExitBtn, 40, -54},       {&PauseHeader, 29, -65},
                          {&ResumeButton, 69, -25},  {&AutoFireSwitch, 28, -66}};
  if (PauseOn) {
    SetActive(PauseScreen, true);
    for (const Slide& s : slides)
      if (Entity* e = s.e->get(); e && e->anchoredPosition().x < s.shown) e->translate({0.7f, 0, 0});
  } else {
    for (const Slide& s : slides)
      if (Entity* e = s.e->get(); e && e->anchoredPosition().x > s.hidden) e->translate({-0.7f, 0, 0});
    Entity* frame = PauseFrame.get();
    // The game resumes part of the way out: the frame's limit is -60, but passing -35 is enough.
    // The flag keeps Resume from running again on each later update. It starts out true, so unless
    // the data clears it, a frame resting left of -35 at the start also causes one Resume, which
    // unlocks the controls.
    if (frame && frame->anchoredPosition().x < -35 && resumeOnceBitch) {
      Resume();
      resumeOnceBitch = false;
    }
  }

  if (exitbg.get()) {
    const float y = dialogue::StepScale(exitbg, openexit, kExitOpen, 0.06f);
    // Closed: the dialogue goes, and only then does the screen beneath answer again.
    if (!openexit && y <= 0)
      if (Entity* d = ExitDialogue.get(); d && d->activeSelf()) {
        // Deactivating the dialogue also makes this branch run once per closing, so the buttons
        // are not switched on again every update.
        d->setActive(false);
        setScreenButtons(true);
      }
    // All of it must be finished, the panel at 0.85 or more and both answers faded in, so a tap
    // meant for the button underneath cannot land on an answer that is still appearing.
    const bool shown = openexit && y >= kExitOpen && dialogue::FadedIn(exityes) && dialogue::FadedIn(exitno);
    dialogue::SetAnswering(exityes, shown);
    dialogue::SetAnswering(exitno, shown);
  }

  std::string header;
  if (auto* t = PauseHeader.get<Text>(); t && HeaderFor(world().sceneName(), header)) t->text = header;
}

void PauseScript::onAppPause(bool paused) {
  // Checked like the back key: a game already paused is not paused twice, and a locked screen is
  // left as it is.
  if (paused && !PauseOn && keysOn) OnPause();
}

void PauseScript::OnPause() {
  world().setTimeScale(0);
  PauseOn = true;
  // Arms the single Resume that follows the next slide-out.
  resumeOnceBitch = true;
  clicksfx::PlayClick();
  if (AudioSource* m = Music(BGM)) m->pause();
  // The components are switched off, not the entity, because this behaviour sits on it and its
  // update has to keep running to move the screen.
  SetEnabled<Button>(&entity(), false);
  SetEnabled<Image>(&entity(), false);
  SetActive(PauseScreen, true);
  // A volume of exactly 1 counts as on; anything lower shows the off picture.
  SetPicture(SoundButton, MasterVolume() == 1.0f ? SoundOn : SoundOff);
  DisbableKeys(world());
  // The dialogue is put back to its closed look, transparent and with no height, so it opens from
  // nothing.
  dialogue::Fade(ExitDialogue, 0, 0);
  if (Entity* eb = exitbg.get()) eb->setLocalScale({1, 0, 1});
}

void PauseScript::OnResume() {
  // Time, music and controls stay stopped for now; the update restores them through Resume when
  // the frame has moved far enough.
  PauseOn = false;
  clicksfx::PlayClick();
}

void PauseScript::Resume() {
  world().setTimeScale(1);
  if (AudioSource* m = Music(BGM)) m->resume();
  SetEnabled<Button>(&entity(), true);
  SetEnabled<Image>(&entity(), true);
  SetActive(PauseScreen, false);
  SetInteractable(BombButton, true);
  // This also unlocks the special-weapon button when there is no stock; BombButton's own update
  // locks it again.
  EnableKeys(world());
  // A shot begun before the pause does not carry on by itself. AutoFire raises the flag again on
  // its update if a finger is steering.
  PlayerShooting::firee = false;
}

void PauseScript::setScreenButtons(bool on) {
  // The two dialogue answers are not in this list, because they must work exactly while these do
  // not.
  for (const EntityRef* r : {&ExitBtn, &SoundButton, &ControlSwitch, &SwitchButton, &ResumeButton, &AutoFireSwitch})
    SetInteractable(*r, on);
}

void PauseScript::ExitButton() {
  SetActive(ExitDialogue, true);
  // The whole dialogue fades, its dimming backdrop and the buttons' labels with it.
  dialogue::Fade(ExitDialogue, 0, 0);
  clicksfx::PlayClick();
  // Locked before the dialogue appears, so neither a second exit press nor resume can come through
  // from beneath it. The update unlocks them after closing.
  setScreenButtons(false);
  dialogue::Fade(ExitDialogue, 1, dialogue::kFadeIn);
  openexit = true;
}

// The screen's buttons come back once the dialogue has closed (the frame step).
void PauseScript::ExitNo() {
  // The back key and the button can both ask for this; a second request while the dialogue is
  // closing is ignored, with no extra click or fade.
  if (!openexit) return;
  openexit = false;
  clicksfx::PlayClick();
  dialogue::Fade(ExitDialogue, 0, dialogue::kFadeOut);
  // Done at once, so a yes cannot follow a no while the dialogue fades.
  for (const EntityRef* r : {&exityes, &exitno}) dialogue::SetAnswering(*r, false);
}

void PauseScript::ExitYes() {
  clicksfx::PlayClick();
  InsertHighscore(world());
  // The interstitial belongs to the ad behaviours on the click-sound entity; without
  // them (or without that entity) the exit goes on without an advertisement.
  if (!ContinueScript::NO_ADS)
    if (auto* inter = AdObject.get<AdmobInterstital>()) inter->ShowInterstitialOnPause();
  // Resume does not run on this path, so the stopped time has to be set going here before the fade
  // to the next scene.
  world().setTimeScale(1);
  // These go after the advertisement is asked for, because the ad behaviour is looked up on
  // ClickSFX. A name that is not found is skipped.
  for (const char* name : {"ControlCam", "VarHandler", "ClickSFX"})
    if (Entity* e = world().find(name)) world().destroy(e);
  // Paused during the game-over or stage-end fade, the exit still wins.
  Initiate::FadeInstead(world(), "Main", Color::Black(), 5);
}

// The three movement controls in turn: stick, D-pad, drag, stick again. An unknown stored
// mode goes on to the stick.
void PauseScript::JoyOn() {
  clicksfx::PlayClick();
  const int mode = GetSetting(world(), "controlmode");
  const int next = mode == 0 ? 1 : mode == 1 ? 2 : 0;
  SetSetting(world(), "controlmode", next);
  showMode(next);
}

// One movement control active, with its picture and name. The drag control switched on
// only while the controls are, as the lock would leave it: a switch made while paused
// takes effect at resume.
void PauseScript::showMode(int mode) {
  // Callers pass 0, 1 or 2. Any other value would switch all three controls off and still show the
  // drag picture and name.
  joymode = mode == 0;
  SetActive(Joystick, mode == 0);
  SetActive(Dpad, mode == 1);
  SetActive(Drag, mode == 2);
  if (mode == 2) SetEnabled<DragPad>(Drag.get(), keysOn);
  SetPicture(ControlSwitch, mode == 0 ? JoyIco : mode == 1 ? DpadIco : DragIco);
  if (auto* t = ControlLabel.get<Text>()) t->text = mode == 0 ? "STICK" : mode == 1 ? "D-PAD" : "DRAG";
}

void PauseScript::AutoFireBtn() {
  clicksfx::PlayClick();
  // A stored value other than 1 counts as off, so the first press then stores 1.
  SetSetting(world(), "autofire", AutoFire::On(world()) ? 0 : 1);
  showAutoFire();
}

void PauseScript::showAutoFire() {
  const bool on = AutoFire::On(world());
  SetPicture(AutoFireIcon, on ? AutoOnIco : AutoOffIco);
  if (auto* t = AutoFireLabel.get<Text>()) t->text = on ? "AUTO-FIRE ON" : "AUTO-FIRE OFF";
}

void PauseScript::OnSideChange() {
  clicksfx::PlayClick();
  // The side methods store the new value themselves, so the picture is all that is left to set.
  if (GetSetting(world(), "controlside") != 0) {
    DefaultSide();
    SetPicture(SwitchButton, LeftSide);
  } else {
    InvertedSide();
    SetPicture(SwitchButton, RightSide);
  }
}

void PauseScript::OnSoundBtn() {
  // The volume flips between exactly 1 and 0; a level in between matches neither branch and stays
  // as it is.
  if (MasterVolume() == 1.0f) {
    SetMasterVolume(world(), 0);
    SetPicture(SoundButton, SoundOff);
  } else if (MasterVolume() == 0.0f) {
    SetMasterVolume(world(), 1);
    SetPicture(SoundButton, SoundOn);
  }
}

}  // namespace nh::game
