/*
 * Runs the menu from a few flags: the handlers flip them and start fades, while onUpdate moves
 * scales and positions one step at a time to match. exit and showNotice each drive a panel that
 * opens by growing in y and is deactivated only once it has shrunk to nothing. onCreate and
 * onStart look for the background before a random material is put on it. Starting a run sets
 * bgdestroyer, which leaves the removal of the background camera to onUpdate.
 */
#include "game/menus/MainMenuScript.h"

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui.h"
#include "game/enemies/BgHandler.h"
#include "game/flow/Initiate.h"
#include "game/state/Variables.h"
#include "game/state/clicksfx.h"

namespace nh::game {

NH_BEHAVIOUR(MainMenuScript);

void MainMenuScript::describe(Describe<MainMenuScript>& d) {
  using M = MainMenuScript;
  d.field("bgnumber", &M::bgnumber).field("On", &M::On).field("Off", &M::Off).field("ExitBtn", &M::ExitBtn)
      .field("ExitDialogue", &M::ExitDialogue).field("exitbg", &M::exitbg).field("exityes", &M::exityes)
      .field("exitno", &M::exitno).field("exittxt", &M::exittxt).field("notice", &M::notice)
      .field("noticeBG", &M::noticeBG).field("noticeTXT", &M::noticeTXT).field("noticeYES", &M::noticeYES)
      .field("HowBtn", &M::HowBtn).field("HiBtn", &M::HiBtn).field("SoudnBtn", &M::SoudnBtn)
      .field("PlayBtn", &M::PlayBtn).field("BgCam", &M::BgCam).field("bg", &M::bg).field("LOGO", &M::LOGO)
      .field("bgdestroyer", &M::bgdestroyer).field("exit", &M::exit).field("showNotice", &M::showNotice)
      .field("doOnceinUpdate", &M::doOnceinUpdate).field("Bgs", &M::Bgs);
  // NoticePanel is listed because onStart has it invoked by this name.
  d.method("PlayButton", &M::PlayButton).method("test", &M::test).method("HighscoreBtn", &M::HighscoreBtn)
      .method("HowtoBtn", &M::HowtoBtn).method("SoundButton", &M::SoundButton).method("ExitButton", &M::ExitButton)
      .method("ExitNo", &M::ExitNo).method("ExitYes", &M::ExitYes).method("NoticeYes", &M::NoticeYes)
      .method("NoticePanel", &M::NoticePanel);
}

namespace {
// Alpha of whatever graphic (text or image) the entity carries; unscaled time.
void FadeAlpha(const EntityRef& r, float a, float seconds) {
  if (Entity* e = r.get())
    if (auto* g = e->get<Graphic>()) g->crossFadeAlpha(a, seconds, true);
}
void SetPicture(const EntityRef& r, const SpriteRef& s) {
  if (Entity* e = r.get())
    if (auto* img = e->get<Image>()) img->sprite = s;
}
void SetActive(const EntityRef& r, bool on) {
  if (Entity* e = r.get()) e->setActive(on);
}
// The element's own vertical scale, opened or closed a step at a time.
float ScaleY(Entity* e) { return e->localScale().y; }
void AddScaleY(Entity* e, float d) {
  Vec3 s = e->localScale();
  s.y += d;
  e->setLocalScale(s);
}
}  // namespace

// bg is looked up only when BgCam is unset; with a camera already bound, the bound quad is left as
// it is.
void MainMenuScript::onCreate() {
  if (Entity* cam = BgCam.get()) {
    cam->markPersistent();
    return;
  }
  Entity* cam = world().find("BG-Cam");
  BgCam = cam ? EntityRef(cam) : EntityRef();
  if (cam) cam->markPersistent();
  Entity* quad = world().find("Quad");
  bg = quad ? EntityRef(quad) : EntityRef();
}

void MainMenuScript::onStart() {
  // A second try, for when onCreate ended without a camera.
  if (!BgCam.get()) {
    Entity* cam = world().find("BG-Cam");
    BgCam = cam ? EntityRef(cam) : EntityRef();
    Entity* quad = world().find("Quad");
    bg = quad ? EntityRef(quad) : EntityRef();
  }
  SetPicture(SoudnBtn, MasterVolume() == 1.0f ? On : Off);
  bgnumber = world().randomRange(1, 9);
  // Nine slots end at index 8. A number past the list, or an unset quad, leaves the material as it
  // was.
  if (Entity* quad = bg.get())
    if (auto* mesh = quad->get<MeshRenderer>(); mesh && bgnumber < static_cast<int>(Bgs.size()))
      mesh->material = Bgs[bgnumber];
  world().invoke(*this, "NoticePanel", 0.5f);
  FadeAlpha(exittxt, 0, 0);
  // The full open height. With exit false, updates shrink it by 0.06 each, so the dialogue is
  // switched off after about ten.
  if (Entity* e = exitbg.get()) e->setLocalScale({1.35f, 0.6f, 1});
  FadeAlpha(LOGO, 0, 0);
}

void MainMenuScript::onUpdate() {
  World& w = world();
  for (const char* tag : {"bg", "click"}) {
    auto all = w.findAllWithTag(tag);
    // At most one extra per tag goes each update, so three of a kind take two updates.
    if (all.size() >= 2) w.destroy(w.findWithTag(tag));
  }
  // The camera is marked persistent and would outlast the scene change, so a new run has to remove
  // it explicitly.
  if (bgdestroyer)
    if (Entity* cam = w.find("BG-Cam")) w.destroy(cam);

  if (Entity* nb = noticeBG.get()) {
    if (showNotice) {
      if (ScaleY(nb) < 1) AddScaleY(nb, 0.05f);
    } else {
      if (ScaleY(nb) > 0) AddScaleY(nb, -0.06f);
      // From 1, the seventeenth step lands near -0.02, not on zero, so the test has to be <= 0.
      if (ScaleY(nb) <= 0) SetActive(notice, false);
    }
  }

  if (BackPressed(world())) {
    if (exit) ExitNo();
    else ExitButton();
  }

  if (Entity* eb = exitbg.get()) {
    if (exit) {
      if (ScaleY(eb) < 0.6f) AddScaleY(eb, 0.06f);
    } else {
      if (ScaleY(eb) > 0) AddScaleY(eb, -0.06f);
      if (ScaleY(eb) <= 0) SetActive(ExitDialogue, false);
    }
  }

  // Returns true if the element moved on this call, false once it is at its limit or missing. The
  // step is fixed per update, not scaled by time.
  auto slide = [](const EntityRef& r, bool leftwards, double limit) {
    Entity* e = r.get();
    if (!e) return false;
    double x = e->anchoredPosition().x;
    if (leftwards ? x > limit : x < limit) {
      e->translate({leftwards ? -0.3f : 0.3f, 0, 0});
      return true;
    }
    return false;
  };
  slide(SoudnBtn, true, -36.2);
  slide(ExitBtn, true, -18.2);
  slide(HiBtn, false, 21.2);
  // Holds the title's fade back until HowBtn has stopped. Work needed on every update belongs
  // above this return.
  if (slide(HowBtn, false, 3.2)) return;

  if (doOnceinUpdate) {
    FadeAlpha(LOGO, 1, 0.6f);
    doOnceinUpdate = false;
  }
}

void MainMenuScript::startRun() {
  BgHandler::bgstarter = 0;
  clicksfx::PlayClick();
  bgdestroyer = true;
}

void MainMenuScript::PlayButton() {
  startRun();
  // These outlast the scene, so a new run must reset them. Three lives stay three in play: the
  // intro card adds one and the stage's first spawn takes it back.
  Variables::continues = 3;
  Variables::Lives = 3;
  Variables::Score = 0;
  Variables::ResetObjectiveBools();
  Initiate::Fade(world(), "PreStage1", Color::Black(), 4);
}

// Enters with lives, score and objectives as they stand.
void MainMenuScript::test() {
  startRun();
  Initiate::Fade(world(), "test", Color::Black(), 4);
}

void MainMenuScript::HighscoreBtn() {
  clicksfx::PlayClick();
  Initiate::Fade(world(), "Highscores", Color::Black(), 5);
}

void MainMenuScript::HowtoBtn() {
  clicksfx::PlayClick();
  Initiate::Fade(world(), "HowToPlay", Color::Black(), 5);
}

void MainMenuScript::SoundButton() {
  // Any volume other than exactly 1 counts as off, as in onStart: 0.5 goes to 1 on the first press
  // and to 0 on the next.
  if (MasterVolume() != 1.0f) {
    SetMasterVolume(world(), 1);
    SetPicture(SoudnBtn, On);
  } else {
    SetMasterVolume(world(), 0);
    SetPicture(SoudnBtn, Off);
  }
}

void MainMenuScript::ExitButton() {
  clicksfx::PlayClick();
  SetActive(ExitDialogue, true);
  // Instant, so the 0.8 s fades below start from nothing.
  for (const EntityRef* r : {&exitno, &exityes, &exittxt}) FadeAlpha(*r, 0, 0);
  DisableButtons();
  for (const EntityRef* r : {&exittxt, &exitno, &exityes}) FadeAlpha(*r, 1, 0.8f);
  FadeAlpha(LOGO, 0.3f, 0.6f);
  exit = true;
}

void MainMenuScript::ExitNo() {
  clicksfx::PlayClick();
  EnableButtons();
  for (const EntityRef* r : {&exittxt, &exitno, &exityes}) FadeAlpha(*r, 0, 0.3f);
  FadeAlpha(LOGO, 1, 0.8f);
  exit = false;
}

void MainMenuScript::ExitYes() {
  clicksfx::PlayClick();
  world().quit();
}

void MainMenuScript::NoticePanel() {
  if (!showNotice) {
    SetActive(notice, false);
    return;
  }
  SetActive(notice, true);
  DisableButtons();
  // Updates since the start may already have grown it. Opening begins again from zero and takes
  // about twenty steps of 0.05.
  if (Entity* nb = noticeBG.get()) nb->setLocalScale({1, 0, 1});
  FadeAlpha(noticeTXT, 0, 0);
  FadeAlpha(noticeYES, 0, 0);
  FadeAlpha(noticeTXT, 1, 0.8f);
  FadeAlpha(noticeYES, 1, 0.8f);
}

void MainMenuScript::NoticeYes() {
  clicksfx::PlayClick();
  EnableButtons();
  FadeAlpha(noticeTXT, 0, 0.3f);
  FadeAlpha(noticeYES, 0, 0.3f);
  showNotice = false;
}

// Covers the five menu buttons only, so those of the exit dialogue and the notice keep their
// state. Blocked buttons still slide into place.
void MainMenuScript::setButtons(bool on) {
  for (const EntityRef* r : {&HowBtn, &ExitBtn, &HiBtn, &SoudnBtn, &PlayBtn})
    if (Entity* e = r->get())
      if (auto* b = e->get<Button>()) b->interactable = on;
}
void MainMenuScript::DisableButtons() { setButtons(false); }
void MainMenuScript::EnableButtons() { setButtons(true); }

}  // namespace nh::game
