#include "game/state/ScorePopups.h"

#include "game/common.h"
#include "game/state/ScorePopup.h"

namespace nh::game {

NH_BEHAVIOUR(ScorePopups);

void ScorePopups::describe(Describe<ScorePopups>& d) {
  d.staticField("Current", &Current);
  d.field("Popup", &ScorePopups::Popup).field("count", &ScorePopups::count, {0, 256});
}

namespace {
bool Usable(const Entity* e) { return e && !e->isDestroyPending(); }
}  // namespace

void ScorePopups::onCreate() {
  // A later HUD that comes with a scene removes itself: the first set stays the run's.
  if (!Usable(Current.get())) Current = &entity();
  for (int i = 0; i < count && !Popup.empty(); ++i)
    if (Entity* p = world().instantiate(Popup, &entity())) p->setActive(false);
}

void ScorePopups::Show(World& w, Vec3 at, int points) {
  if (points <= 0) return;
  if (!Usable(Current.get())) {
    Entity* hud = w.find("VarHandler");
    auto* found = hud ? hud->getInChildren<ScorePopups>() : nullptr;
    Current = found ? &found->entity() : nullptr;
  }
  if (auto* pool = Current.get<ScorePopups>()) pool->show(at, points);
}

void ScorePopups::show(Vec3 at, int points) {
  ScorePopup* pick = nullptr;
  for (Entity* c : entity().children()) {
    auto* p = c->get<ScorePopup>();
    if (!p || c->isDestroyPending()) continue;
    if (!c->activeSelf()) {
      pick = p;
      break;
    }
    if (!pick || p->age > pick->age) pick = p;
  }
  if (!pick) return;
  // Readable: clear of the view's edges, with room above for the rise.
  const float hw = world().cameraHalfWidth(), hh = world().cameraHalfHeight();
  pick->Launch({Clamp(at.x, -hw + 1.2f, hw - 1.2f), Clamp(at.y + 0.3f, -hh + 0.4f, hh - 1.6f), at.z}, points);
}

}  // namespace nh::game
