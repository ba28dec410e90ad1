/*
 * Drives a boss fight from the boss's hit points, switching guns and retuning BossMove components
 * as each phase begins. At start the names in the data are resolved once into per-phase lists,
 * which setGuns and setMovers then use for every switch. Each update first checks for the boss's
 * death, then starts the fight when the boss is in view, then looks for a new phase, and otherwise
 * counts down the hold on the guns. The phase only rises here, and once the fight is over the
 * updates do nothing.
 */
#include "game/enemies/BossPhases.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "engine/audio/audio_source.h"
#include "engine/core/json_read.h"
#include "engine/core/state_writer.h"
#include "game/common.h"
#include "game/enemies/BossMove.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/EnemyShooting.h"
#include "game/enemies/topShoot.h"

namespace nh::game {

NH_BEHAVIOUR(BossPhases);

namespace {

// A held mover's window: far beyond any fight.
constexpr float kHeld = 1e6f;

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

template <class T>
bool Holds(const std::vector<Ref<T>>& list, const T* c) {
  return std::any_of(list.begin(), list.end(), [c](const Ref<T>& r) { return r.get() == c; });
}

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* c) {
  if (c && !Holds(list, c)) list.push_back(c);
}

// Two thresholds such as 60 and 30 make three phases, so each per-phase list needs three entries
// or none. The tests are written as !(v >= 0) so that a NaN is refused as well.
std::string CheckPhases(const BossPhases& b) {
  const size_t n = b.thresholds.size() + 1;
  for (size_t i = 0; i < b.thresholds.size(); ++i) {
    const int t = b.thresholds[i];
    if (t < 1 || t > 99) return "thresholds: " + std::to_string(t) + " is outside 1..99 (per cent of full hit points)";
    if (i > 0 && t >= b.thresholds[i - 1]) return "thresholds must fall from one phase to the next";
  }
  auto sized = [n](size_t s) { return s == 0 || s == n; };
  const std::string per = " must give one entry per phase (" + std::to_string(n) + ") or none";
  if (!sized(b.guns.size())) return "guns" + per;
  if (!sized(b.movers.size())) return "movers" + per;
  if (!sized(b.speed.size())) return "speed" + per;
  if (!sized(b.wait.size())) return "wait" + per;
  if (!sized(b.reach.size())) return "reach" + per;
  for (float v : b.speed)
    if (!(v >= 0)) return "speed must be 0 or more, is " + NumberText(v);
  for (float v : b.wait)
    if (!(v >= 0)) return "wait must be 0 or more seconds, is " + NumberText(v);
  if (!(b.lead >= 0)) return "lead must be 0 or more seconds, is " + NumberText(b.lead);
  if (!(b.warnTime >= 0)) return "warnTime must be 0 or more seconds, is " + NumberText(b.warnTime);
  return {};
}

}  // namespace

void BossPhases::describe(Describe<BossPhases>& d) {
  d.field("thresholds", &BossPhases::thresholds).field("guns", &BossPhases::guns)
      .field("movers", &BossPhases::movers).field("speed", &BossPhases::speed).field("wait", &BossPhases::wait)
      .field("reach", &BossPhases::reach).field("lead", &BossPhases::lead).field("Warning", &BossPhases::Warning)
      .field("warnTime", &BossPhases::warnTime).field("BulletEnd", &BossPhases::BulletEnd)
      .field("Music", &BossPhases::Music).field("maxHealth", &BossPhases::maxHealth, kHealthRange)
      .field("phase", &BossPhases::phase, {0, 1000}).field("holdFire", &BossPhases::holdFire)
      .field("fighting", &BossPhases::fighting).field("over", &BossPhases::over)
      .check(CheckPhases);
}

// Counts the thresholds reached, which equals the phase index because they fall. Multiplying out
// avoids rounding: with 250 full and a threshold of 50, health 125 gives 12500 <= 12500 and enters
// the next phase, while 126 gives 12600 and does not. The 64-bit products keep large hit points
// from overflowing.
int BossPhases::phaseFor(int health) const {
  const long long full = std::max(1, maxHealth);
  int p = 0;
  for (int t : thresholds)
    if (100LL * health <= t * full) ++p;
  return p;
}

void BossPhases::gather() {
  Entity& self = entity();
  const int n = phases();
  gunsIn_.assign(size_t(n), {});
  moversIn_.assign(size_t(n), {});
  // Every entity of that name in the boss's tree; a name is a whole gun group.
  auto named = [&](const std::string& name) {
    std::vector<Entity*> out;
    std::function<void(Entity&)> walk = [&](Entity& e) {
      if (e.name() == name) out.push_back(&e);
      for (Entity* c : e.children()) walk(*c);
    };
    walk(self);
    return out;
  };
  auto gunsUnder = [&](Entity& top, std::vector<Ref<Behaviour>>& into) {
    std::function<void(Entity&)> walk = [&](Entity& e) {
      AddOnce<Behaviour>(into, e.get<EnemyShooting>());
      AddOnce<Behaviour>(into, e.get<topShoot>());
      for (Entity* c : e.children()) walk(*c);
    };
    walk(top);
  };
  for (int p = 0; p < n && size_t(p) < guns.size(); ++p)
    for (const std::string& name : Words(guns[size_t(p)])) {
      const auto found = named(name);
      if (found.empty()) world().reportError(self.path() + ": BossPhases: no gun named \"" + name + "\" on the boss");
      for (Entity* e : found) gunsUnder(*e, gunsIn_[size_t(p)]);
    }
  for (int p = 0; p < n; ++p) {
    // With no movers listed at all, the boss's own BossMove serves every phase; AddOnce ignores
    // the null if it has none. A blank entry in a filled list is different: that phase has no
    // movers.
    if (movers.empty()) {
      AddOnce(moversIn_[size_t(p)], self.get<BossMove>());
      continue;
    }
    for (const std::string& name : Words(movers[size_t(p)])) {
      // The rings that carry the boss first, then its own parts.
      std::vector<Entity*> found;
      for (Entity* e = &self; e; e = e->parent())
        if (e->name() == name) found.push_back(e);
      // The boss's own tree is searched only when neither the boss nor a parent has the name, so a
      // match above hides one of the same name below.
      if (found.empty()) found = named(name);
      bool any = false;
      for (Entity* e : found)
        if (auto* m = e->get<BossMove>()) AddOnce(moversIn_[size_t(p)], m), any = true;
      if (!any) world().reportError(self.path() + ": BossPhases: no BossMove on an entity named \"" + name + "\"");
    }
  }
  // The combined lists hold each component once even when several phases share it. They let a
  // switch reach what the new phase leaves out.
  for (const auto& list : gunsIn_)
    for (const auto& g : list) AddOnce(allGuns_, g.get());
  for (const auto& list : moversIn_)
    for (const auto& m : list) AddOnce(allMovers_, m.get());
}

// Phase p's guns on and every other phase gun off; p -1: all of them off.
void BossPhases::setGuns(int p) {
  // The p >= 0 test must come first: it keeps -1 from being used as an index.
  for (const auto& g : allGuns_)
    if (Behaviour* b = g.get()) b->setEnabled(p >= 0 && Holds(gunsIn_[size_t(p)], b));
}

// From phase `from` (-1: the fight's start) to phase `to`.
void BossPhases::setMovers(int from, int to) {
  const size_t t = size_t(to);
  for (const auto& r : allMovers_) {
    BossMove* m = r.get();
    if (!m) continue;
    const bool in = Holds(moversIn_[t], m);
    const bool was = from >= 0 && Holds(moversIn_[size_t(from)], m);
    // Only a mover that was active, or any at the fight's start, is put on hold; one already held
    // needs no reset. Both counters go back to 1 so that it can sample its aim and charge when a
    // later phase brings it in.
    if (!in) {
      if (from < 0 || was) {
        m->timer = kHeld;  // an open window closes: the charge turns back
        m->fh = m->th = 1;
      }
      continue;
    }
    if (!speed.empty()) m->maxSpeed = speed[t];
    if (!reach.empty()) m->MaxMoveForward = reach[t];
    if (!wait.empty()) m->rearm = wait[t];
    if (from < 0) continue;  // the first window is the template's own
    if (!was) {
      m->timer = lead;
      m->fh = m->th = 1;
    } else if (!wait.empty() && m->timer > wait[t]) {
      m->timer = wait[t];  // a shorter wait counts from now
    }
  }
}

void BossPhases::onStart() {
  if (maxHealth <= 0)
    if (auto* d = entity().get<DamageHandler>()) maxHealth = std::max(1, d->health);
  // The lists must exist before setGuns and setMovers index them, and the clamp below keeps a
  // phase from the data within their bounds.
  gather();
  phase = std::clamp(phase, 0, phases() - 1);
  setGuns(holdFire > 0 ? -1 : phase);
  setMovers(-1, phase);
}

bool BossPhases::onScreen() const {
  const float x = entity().position().x, half = world().cameraHalfWidth() + 1;
  return x < half && x > -half;
}

void BossPhases::begin() {
  // Set before the music is looked for, so a missing clip or audio source does not bring begin()
  // back every frame.
  fighting = true;
  if (Music.empty()) return;
  Entity* bgm = world().find("BGM");
  auto* src = bgm ? bgm->get<AudioSource>() : nullptr;
  if (!src) return;
  stageMusic_ = src->clip;
  src->clip = Music;
  src->play();
  // Reached only after a real swap, so end() restores the stage's clip only when stageMusic_ holds
  // one taken from the source.
  musicSwapped_ = true;
}

void BossPhases::end() {
  over = true;
  fighting = false;
  holdFire = 0;
  World& w = world();
  for (Entity* b : w.findAllWithTag("EnemyBull")) {
    // A bullet already on its way out gets no second burst.
    if (b->isDestroyPending()) continue;
    SpawnAt(w, BulletEnd, b->position(), 0);
    w.destroy(b);
  }
  // What is left of the stage holds its fire: the ship flies out untouched.
  for (auto* g : w.findAllOfType<EnemyShooting>(true)) g->setEnabled(false);
  for (auto* g : w.findAllOfType<topShoot>(true)) g->setEnabled(false);
  if (!musicSwapped_) return;
  musicSwapped_ = false;
  Entity* bgm = w.find("BGM");
  // The stage's loop returns only if the fight's clip is still set; a clip changed by something
  // else in the meantime is left alone.
  if (auto* src = bgm ? bgm->get<AudioSource>() : nullptr; src && src->clip == Music) {
    src->clip = stageMusic_;
    src->play();
  }
}

void BossPhases::onUpdate() {
  if (over) return;
  auto* d = entity().get<DamageHandler>();
  if (!d) return;
  // A boss can be marked for removal with hit points left, so the pending flag ends the fight too.
  if (d->health <= 0 || entity().isDestroyPending()) {
    end();
    return;
  }
  if (!fighting && world().timeScale() > 0 && onScreen()) begin();
  // One heavy hit may cross several thresholds: the phase then jumps straight to the last one
  // reached, with a single warning. Regained hit points never lead back, since only a higher phase
  // counts.
  if (const int next = std::min(phaseFor(d->health), phases() - 1); next > phase) {
    const int from = phase;
    phase = next;
    SpawnAtSelf(entity(), Warning);
    setMovers(from, phase);
    holdFire = warnTime;
    // A warnTime of 0 switches the new guns on at once; otherwise all phase guns stay off until
    // the countdown below ends. A further phase change during the hold restarts it.
    setGuns(holdFire > 0 ? -1 : phase);
    return;
  }
  if (holdFire > 0) {
    holdFire -= world().deltaTime();
    if (holdFire <= 0) {
      holdFire = 0;
      setGuns(phase);
    }
  }
}

void BossPhases::dumpState(StateWriter& out) const {
  out.field("guns", int(allGuns_.size()));
  out.field("movers", int(allMovers_.size()));
  out.field("musicSwapped", musicSwapped_);
}

}  // namespace nh::game
