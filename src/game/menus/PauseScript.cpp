#include "game/menus/PauseScript.h"

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/player/DpadHandler.h"

namespace nh::game {

NH_BEHAVIOUR(PauseScript);

void PauseScript::describe(Describe<PauseScript>& d) {
  d.staticField("FireBtnStatic", &FireBtnStatic).staticField("BombBtnStatic", &BombBtnStatic)
      .staticField("DpadStatic", &DpadStatic).staticField("JoyStatic", &JoyStatic)
      .staticField("PauseBtnStatic", &PauseBtnStatic).staticField("StickStatic", &StickStatic)
      .staticField("keysOn", &keysOn);
  d.field("Joystick", &PauseScript::Joystick).field("Stick", &PauseScript::Stick)
      .field("FireButton", &PauseScript::FireButton).field("FireDummy", &PauseScript::FireDummy)
      .field("BombButton", &PauseScript::BombButton).field("ControlSwitch", &PauseScript::ControlSwitch)
      .field("SwitchButton", &PauseScript::SwitchButton).field("Dpad", &PauseScript::Dpad)
      .field("AdObject", &PauseScript::AdObject)
      .field("FireRightSide", &PauseScript::FireRightSide).field("FireLeftSide", &PauseScript::FireLeftSide)
      .field("BombRightSide", &PauseScript::BombRightSide).field("BombLeftSide", &PauseScript::BombLeftSide)
      .field("DpadRightSide", &PauseScript::DpadRightSide).field("DpadLeftSide", &PauseScript::DpadLeftSide)
      .field("JoyRightSide", &PauseScript::JoyRightSide).field("JoyLeftSide", &PauseScript::JoyLeftSide)
      .field("JoyIco", &PauseScript::JoyIco).field("DpadIco", &PauseScript::DpadIco)
      .field("LeftSide", &PauseScript::LeftSide).field("RightSide", &PauseScript::RightSide)
      .field("joymode", &PauseScript::joymode);
}

namespace {
void SetInteractable(const EntityRef& r, bool on) {
  if (Entity* e = r.get())
    if (auto* b = e->get<Button>()) b->interactable = on;
}
void SetActive(const EntityRef& r, bool on) {
  if (Entity* e = r.get()) e->setActive(on);
}
void SetPicture(const EntityRef& r, const SpriteRef& s) {
  if (Entity* e = r.get())
    if (auto* img = e->get<Image>()) img->sprite = s;
}
// Anchored position, then both anchors, from the reference; size and pivot stay.
void Place(const EntityRef& control, const EntityRef& reference) {
  Entity* c = control.get();
  Entity* ref = reference.get();
  if (!c || !ref || !ref->hasRect()) return;
  c->setAnchoredPosition(ref->anchoredPosition());
  c->setAnchors(ref->rect().anchorMin, ref->rect().anchorMax);
}
}  // namespace

void PauseScript::DisbableKeys(World& w) {
  keysOn = false;
  for (const EntityRef* r : {&FireBtnStatic, &BombBtnStatic, &PauseBtnStatic}) SetInteractable(*r, false);
  if (GetSetting(w, "controlmode") != 0) DpadHandler::SetDpadActive(false);
  else SetActive(StickStatic, false);
}

void PauseScript::EnableKeys(World& w) {
  keysOn = true;
  for (const EntityRef* r : {&FireBtnStatic, &BombBtnStatic, &PauseBtnStatic}) SetInteractable(*r, true);
  if (GetSetting(w, "controlmode") != 0) DpadHandler::SetDpadActive(true);
  else SetActive(StickStatic, true);
}

void PauseScript::DefaultSide() {
  Place(FireButton, FireRightSide);
  Place(FireDummy, FireRightSide);
  Place(BombButton, BombRightSide);
  Place(Dpad, DpadLeftSide);
  Place(Joystick, JoyLeftSide);
  SetSetting(world(), "controlside", 0);
}

void PauseScript::InvertedSide() {
  Place(FireButton, FireLeftSide);
  Place(FireDummy, FireLeftSide);
  Place(BombButton, BombLeftSide);
  Place(Dpad, DpadRightSide);
  Place(Joystick, JoyRightSide);
  SetSetting(world(), "controlside", 1);
}

void PauseScript::publishHandles(bool onlyMissing) {
  // A stage's own copy of the controls, on its way out because the run's are already
  // there, never takes the handles from them.
  for (const Entity* e = &entity(); e; e = e->parent())
    if (e->isDestroyPending()) return;
  auto publish = [&](EntityRef& handle, EntityRef from) {
    if (!onlyMissing || !handle) handle = from;
  };
  publish(FireBtnStatic, FireButton);
  publish(BombBtnStatic, BombButton);
  publish(PauseBtnStatic, EntityRef(&entity()));
  publish(JoyStatic, Joystick);
  publish(DpadStatic, Dpad);
  publish(StickStatic, Stick);
}

void PauseScript::onStart() {
  AdObject = world().find("ClickSFX");
  switch (GetSetting(world(), "controlmode")) {
    case 0:
      SetActive(Dpad, false);
      SetActive(Joystick, true);
      joymode = true;
      SetPicture(ControlSwitch, JoyIco);
      break;
    case 1:
      SetActive(Joystick, false);
      SetActive(Dpad, true);
      joymode = false;
      SetPicture(ControlSwitch, DpadIco);
      break;
    default: break;  // the scene data's choice stands
  }
  if (GetSetting(world(), "controlside") != 0) {
    SetPicture(SwitchButton, RightSide);
    InvertedSide();
  } else {
    SetPicture(SwitchButton, LeftSide);
    DefaultSide();
  }
  publishHandles(false);
}

void PauseScript::onUpdate() { publishHandles(true); }

}  // namespace nh::game
