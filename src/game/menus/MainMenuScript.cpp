#include "game/menus/MainMenuScript.h"

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui.h"
#include "game/enemies/BgHandler.h"
#include "game/flow/Initiate.h"
#include "game/flow/NewBest.h"
#include "game/menus/Dialogue.h"
#include "game/state/Variables.h"
#include "game/state/clicksfx.h"
#include "game/ui/screen_ui.h"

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
      .field("doOnceinUpdate", &M::doOnceinUpdate).field("Bgs", &M::Bgs).field("leaving", &M::leaving);
  d.method("PlayButton", &M::PlayButton).method("test", &M::test).method("HighscoreBtn", &M::HighscoreBtn)
      .method("HowtoBtn", &M::HowtoBtn).method("SoundButton", &M::SoundButton).method("ExitButton", &M::ExitButton)
      .method("ExitNo", &M::ExitNo).method("ExitYes", &M::ExitYes).method("NoticeYes", &M::NoticeYes)
      .method("NoticePanel", &M::NoticePanel);
}

namespace {
// The element's own vertical scale, which opens and closes a panel.
float ScaleY(const EntityRef& r) {
  Entity* e = r.get();
  return e ? e->localScale().y : 0;
}
// This scene's own copy of the persistent background: one kept from an earlier visit
// comes first in the hierarchy and is the one the tag step removes.
Entity* OwnBackground(World& w) {
  Entity* own = nullptr;
  for (Entity* r : w.roots())
    if (r->name() == "BG-Cam" && r->activeInHierarchy() && !r->persistent() && !r->isDestroyPending()) own = r;
  return own ? own : w.find("BG-Cam");
}
constexpr float kExitOpen = 0.6f;   // the exit panel's open vertical scale
constexpr float kNoticeOpen = 1.f;  // the notice's
}  // namespace

void MainMenuScript::onCreate() {
  if (Entity* cam = BgCam.get()) {
    cam->markPersistent();
  } else {
    Entity* own = OwnBackground(world());
    BgCam = own ? EntityRef(own) : EntityRef();
    if (own) own->markPersistent();
    Entity* quad = own ? own->findInSubtree("Quad") : nullptr;
    if (!quad) quad = world().find("Quad");
    bg = quad ? EntityRef(quad) : EntityRef();
  }
  // The dialogues start closed: nothing of them answers before they are shown, not even
  // in the input of the first frame.
  SetActive(ExitDialogue, false);
  for (const EntityRef* r : {&exityes, &exitno, &noticeYES}) dialogue::SetAnswering(*r, false);
}

void MainMenuScript::onStart() {
  if (!BgCam.get()) {
    Entity* cam = world().find("BG-Cam");
    BgCam = cam ? EntityRef(cam) : EntityRef();
    Entity* quad = world().find("Quad");
    bg = quad ? EntityRef(quad) : EntityRef();
  }
  SetPicture(SoudnBtn, MasterVolume() == 1.0f ? On : Off);
  bgnumber = world().randomRange(1, 9);
  if (Entity* quad = bg.get())
    if (auto* mesh = quad->get<MeshRenderer>(); mesh && bgnumber < static_cast<int>(Bgs.size()))
      mesh->material = Bgs[bgnumber];
  world().invoke(*this, "NoticePanel", 0.5f);
  FadeAlpha(exittxt, 0, 0, FadeClock::Unscaled);
  // Closed, at its open width: opening grows it from here.
  if (Entity* e = exitbg.get()) e->setLocalScale({1.35f, 0, 1});
  FadeAlpha(LOGO, 0, 0, FadeClock::Unscaled);
}

void MainMenuScript::onUpdate() {
  World& w = world();
  // Duplicates of the persistent entities: the older copy goes, never the kept one.
  if (auto all = w.findAllWithTag("bg"); all.size() >= 2)
    for (Entity* e : all)
      if (e != BgCam.get()) {
        w.destroy(e);
        break;
      }
  if (auto all = w.findAllWithTag("click"); all.size() >= 2) w.destroy(w.findWithTag("click"));
  if (bgdestroyer)
    if (Entity* cam = w.find("BG-Cam")) w.destroy(cam);

  if (noticeBG.get()) {
    const float y = dialogue::StepScale(noticeBG, showNotice, kNoticeOpen, showNotice ? 0.05f : 0.06f);
    if (!showNotice && y <= 0) SetActive(notice, false);
  }

  // Where the program cannot end, the menu offers no way to end it: no EXIT, and the back
  // key asks nothing.
  const bool canQuit = world().canQuit();
  if (!canQuit) SetActive(ExitBtn, false);
  if (BackPressed(world()) && !leaving) {
    if (exit) ExitNo();
    else if (canQuit) ExitButton();
  }

  bool exitUp = false;
  if (exitbg.get()) {
    const float y = dialogue::StepScale(exitbg, exit, kExitOpen, 0.06f);
    if (!exit && y <= 0) SetActive(ExitDialogue, false);
    exitUp = exit || y > 0;
  }
  // Each dialogue's state decides what answers: its own buttons once it is shown, the
  // menu's once no dialogue covers them.
  const bool exitShown = exit && ScaleY(exitbg) >= kExitOpen && dialogue::FadedIn(exityes) && dialogue::FadedIn(exitno);
  dialogue::SetAnswering(exityes, exitShown);
  dialogue::SetAnswering(exitno, exitShown);
  const bool noticeUp = notice.get() && notice.get()->activeSelf();
  dialogue::SetAnswering(noticeYES, showNotice && noticeUp && ScaleY(noticeBG) >= kNoticeOpen && dialogue::FadedIn(noticeYES));
  setButtons(!leaving && !exitUp && !noticeUp);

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
  if (slide(HowBtn, false, 3.2)) return;

  if (doOnceinUpdate) {
    FadeAlpha(LOGO, 1, 0.6f, FadeClock::Unscaled);
    doOnceinUpdate = false;
  }
}

// Once a scene change is asked for the menu is done: a second press, early or late,
// does nothing.
bool MainMenuScript::leave() {
  if (leaving) return false;
  leaving = true;
  DisableButtons();
  return true;
}

void MainMenuScript::startRun() {
  BgHandler::bgstarter = 0;
  clicksfx::PlayClick();
  bgdestroyer = true;
}

void MainMenuScript::PlayButton() {
  if (!leave()) return;
  startRun();
  Variables::continues = 3;
  Variables::Lives = 3;
  Variables::Score = 0;
  Variables::ResetObjectiveBools();
  NewBest::place = 0;  // the menu's word on the last run's place goes with it
  Initiate::Fade(world(), "PreStage1", Color::Black(), 4);
}

void MainMenuScript::test() {
  if (!leave()) return;
  startRun();
  Initiate::Fade(world(), "test", Color::Black(), 4);
}

void MainMenuScript::HighscoreBtn() {
  if (!leave()) return;
  clicksfx::PlayClick();
  Initiate::Fade(world(), "Highscores", Color::Black(), 5);
}

void MainMenuScript::HowtoBtn() {
  if (!leave()) return;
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
  if (leaving) return;
  clicksfx::PlayClick();
  SetActive(ExitDialogue, true);
  // The whole dialogue fades, its dimming backdrop and the buttons' labels with it.
  dialogue::Fade(ExitDialogue, 0, 0);
  DisableButtons();
  dialogue::Fade(ExitDialogue, 1, dialogue::kFadeIn);
  FadeAlpha(LOGO, 0.3f, 0.6f, FadeClock::Unscaled);
  exit = true;
}

// The menu's buttons come back once the dialogue has closed (the frame step).
void MainMenuScript::ExitNo() {
  if (!exit) return;
  clicksfx::PlayClick();
  dialogue::Fade(ExitDialogue, 0, dialogue::kFadeOut);
  FadeAlpha(LOGO, 1, 0.8f, FadeClock::Unscaled);
  exit = false;
  for (const EntityRef* r : {&exityes, &exitno}) dialogue::SetAnswering(*r, false);
}

void MainMenuScript::ExitYes() {
  if (!exit || leaving) return;
  leaving = true;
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
  if (Entity* nb = noticeBG.get()) nb->setLocalScale({1, 0, 1});
  FadeAlpha(noticeTXT, 0, 0, FadeClock::Unscaled);
  dialogue::Fade(noticeYES, 0, 0);
  FadeAlpha(noticeTXT, 1, 0.8f, FadeClock::Unscaled);
  dialogue::Fade(noticeYES, 1, 0.8f);
}

void MainMenuScript::NoticeYes() {
  if (!showNotice) return;
  clicksfx::PlayClick();
  FadeAlpha(noticeTXT, 0, 0.3f, FadeClock::Unscaled);
  dialogue::Fade(noticeYES, 0, 0.3f);
  showNotice = false;
  dialogue::SetAnswering(noticeYES, false);
}

void MainMenuScript::setButtons(bool on) {
  for (const EntityRef* r : {&HowBtn, &ExitBtn, &HiBtn, &SoudnBtn, &PlayBtn}) SetInteractable(*r, on);
}
void MainMenuScript::DisableButtons() { setButtons(false); }

}  // namespace nh::game
