#include "game/flow/ContinueScript.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/ads/AdmobInterstital.h"
#include "game/ads/AdmobVideo.h"
#include "game/flow/Initiate.h"
#include "game/flow/InsertHighscore.h"
#include "game/menus/PauseScript.h"
#include "game/state/Variables.h"
#include "game/state/clicksfx.h"
#include "game/ui/screen_ui.h"

namespace nh::game {

NH_BEHAVIOUR(ContinueScript);

void ContinueScript::describe(Describe<ContinueScript>& d) {
  d.staticField("NO_ADS", &NO_ADS).staticField("Stage", &Stage);
  d.field("time", &ContinueScript::time).field("cont", &ContinueScript::cont).field("NoBtn", &ContinueScript::NoBtn)
      .field("YesBtn", &ContinueScript::YesBtn).field("notice", &ContinueScript::notice)
      .field("noticeBG", &ContinueScript::noticeBG).field("noticeTXT", &ContinueScript::noticeTXT)
      .field("noticeYES", &ContinueScript::noticeYES).field("AdObject", &ContinueScript::AdObject)
      .field("anchorChanged", &ContinueScript::anchorChanged).field("waiting", &ContinueScript::waiting)
      .field("decided", &ContinueScript::decided);
  d.method("ContinueYes", &ContinueScript::ContinueYes).method("ContinueNo", &ContinueScript::ContinueNo)
      .method("GetReward", &ContinueScript::GetReward).method("ReturnToMenu", &ContinueScript::ReturnToMenu)
      .method("ShowNotice", &ContinueScript::ShowNotice).method("OfferAgain", &ContinueScript::OfferAgain);
}

namespace {

Graphic* GraphicOn(Entity* e) {
  if (!e) return nullptr;
  if (auto* t = e->get<Text>()) return t;
  return e->get<Image>();
}
// A button's label: the text on its first child that has one.
Text* ChildText(const EntityRef& r) { return r.getInChildren<Text>(true); }
// A button's plate.
Image* PlateOf(const EntityRef& r) { return r.get<Image>(); }
// The run's persistent entities go when it ends.
void EndRunEntities(World& w) {
  for (const char* name : {"ControlCam", "VarHandler"})
    if (Entity* e = w.find(name)) w.destroy(e);
}

}  // namespace

void ContinueScript::onStart() {
  World& w = world();
  notice = w.find("NoAd Notice");
  noticeBG = w.find("bg");
  noticeTXT = w.find("txt");
  noticeYES = w.find("Yes");
  AdObject = w.find("ClickSFX");
  SetActive(notice, false);
  PauseScript::DisbableKeys(w);
  SetInteractable(YesBtn, false);
  SetInteractable(NoBtn, false);
  FadeAlpha(Label(cont), 0, 0, FadeClock::Game);
  // The buttons, plates and labels, are unseen until they come in.
  for (const EntityRef* b : {&YesBtn, &NoBtn}) {
    FadeAlpha(ChildText(*b), 0, 0, FadeClock::Game);
    FadeAlpha(PlateOf(*b), 0, 0, FadeClock::Game);
  }
  if (Variables::continues != 0) {
    if (Text* t = Label(cont))
      t->text = "Watch a short video ad to Continue ? \n Continues Left : " + std::to_string(Variables::continues);
  } else {
    SetActive(cont, false);
    SetActive(YesBtn, false);
    SetActive(NoBtn, false);
  }
}

void ContinueScript::onUpdate() {
  World& w = world();
  const float dt = w.deltaTime();
  time -= dt;
  const bool left = Variables::continues != 0;
  if (time <= 0.6f && left) {
    for (const EntityRef* b : {&YesBtn, &NoBtn}) {
      FadeAlpha(ChildText(*b), 1, 0.8f, FadeClock::Game);
      FadeAlpha(PlateOf(*b), 1, 0.8f, FadeClock::Game);
      // Not while an answer is under way: each press acts once.
      SetInteractable(*b, !waiting && !decided);
    }
    Entity& header = entity();
    if (!anchorChanged && header.hasRect()) {
      header.setAnchorsKeepWorld({0.5f, 1}, {0.5f, 1});
      anchorChanged = true;
    }
    if (header.hasRect() && header.anchoredPosition().y < -17) header.translate({0, 4 * dt, 0});
  }
  if (time <= 0) {
    if (left) FadeAlpha(Label(cont), 1, 0.5f, FadeClock::Game);
    else FadeAlpha(entity().get<Text>(), 0, 0.2f, FadeClock::Game);
  }
  if (time < -1 && !left && !decided) {
    decided = true;  // the run ends once, its score entered once
    InsertHighscore(world());
    Initiate::Fade(w, "Main", Color::Black(), 5);
    EndRunEntities(w);
  }
  if (w.find("NoAd Notice"))
    if (Entity* bg = noticeBG.get(); bg && bg->localScale().y < 0.7f) {
      Vec3 s = bg->localScale();
      s.y += 0.05f;
      bg->setLocalScale(s);
    }
}

void ContinueScript::ContinueYes() {
  if (waiting || decided || Variables::continues == 0) return;
  waiting = true;
  if (NO_ADS) {
    GetReward();
    return;
  }
  Entity* ads = AdObject.get();
  AdmobVideo* video = ads ? ads->get<AdmobVideo>() : nullptr;
  // With no ad object at all there is no video to watch: the notice says so.
  if (video) video->ShowRewardedAd();
  else ShowNotice();
}

void ContinueScript::GetReward() {
  // A reward pays only for a Yes of this offer, and never once the run has ended.
  if (!waiting || decided) return;
  waiting = false;
  decided = true;
  PauseScript::EnableKeys(world());
  if (Variables::continues == 1) time = 2.5f;  // the run-end step stays off while the stage loads
  Initiate::Fade(world(), Stage == "Stage1" ? "Stage1cont" : Stage, Color::Black(), 5);
  Variables::continues -= 1;
  Variables::Lives = 4;
}

void ContinueScript::ContinueNo() {
  // The No button, or the notice's OK; not while a video is up for a Yes.
  if (waiting || decided) return;
  decided = true;
  InsertHighscore(world());
  clicksfx::PlayClick();
  if (NO_ADS) {
    ReturnToMenu();
    return;
  }
  Entity* ads = AdObject.get();
  AdmobInterstital* inter = ads ? ads->get<AdmobInterstital>() : nullptr;
  if (inter) inter->ShowInterstitial();
  else ReturnToMenu();  // no ad object: nothing to show, straight back
}

void ContinueScript::ReturnToMenu() {
  World& w = world();
  Initiate::Fade(w, "Main", Color::Black(), 5);
  EndRunEntities(w);
}

void ContinueScript::ShowNotice() {
  SetActive(notice, true);
  if (Entity* bg = noticeBG.get()) bg->setLocalScale({1, 0, 1});
  for (Graphic* g : {GraphicOn(noticeTXT.get()), GraphicOn(noticeYES.get())}) {
    FadeAlpha(g, 0, 0, FadeClock::Unscaled);
    FadeAlpha(g, 1, 0.8f, FadeClock::Unscaled);
  }
  SetActive(YesBtn, false);
  SetActive(NoBtn, false);
  waiting = false;  // the notice's OK is the answer left
}

void ContinueScript::OfferAgain() {
  if (!waiting || decided) return;
  waiting = false;  // the every-frame step makes the buttons usable again
}

}  // namespace nh::game
