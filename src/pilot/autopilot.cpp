#include "pilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/ad_network.h"
#include "engine/core/world.h"
#include "engine/render/draw_list.h"

namespace nh {

namespace {

constexpr const char* kFireKey = "Z";     // fire, bound to nothing on the cards
constexpr const char* kSpecialKey = "X";
constexpr const char* kCloseKey = "Return";  // closes a full-screen ad

bool IsThreat(const std::string& tag) { return tag == "EnemyBull" || tag == "Enemy" || tag == "Obstacle"; }
bool IsPickup(const std::string& tag) { return tag.size() > 6 && tag.compare(tag.size() - 6, 6, "Pickup") == 0; }

// The kinds the stage cards name as targets, and the boss.
bool IsObjectiveKind(const std::string& name) {
  static const char* const kinds[] = {"SolarCollector", "RelayBuoy", "ReactorVent", "GateLock", "FuelPod",
                                      "OreHauler",      "BlackBox",  "Echo",        "Boss"};
  return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return name == k; });
}

// Input a person gave: a key, a finger or the mouse going down, the back key, a stick pushed.
bool PlayerActed(const InputRecord& r) {
  using K = InputEvent::Kind;
  for (const InputEvent& e : r.events) {
    if (e.kind == K::KeyDown || e.kind == K::PointerDown || e.kind == K::Back) return true;
    if (e.kind == K::PadStick && e.at.length() > 0.25f) return true;
  }
  return false;
}

// Distance between two boxes: negative when they overlap.
float Gap(Vec2 a, Vec2 ha, Vec2 b, Vec2 hb) {
  return std::max(std::fabs(a.x - b.x) - (ha.x + hb.x), std::fabs(a.y - b.y) - (ha.y + hb.y));
}

}  // namespace

Autopilot::Autopilot(World& w, PilotSkill skill, uint32_t seed)
    : w_(w), skill_(std::move(skill)), random_(uint64_t(seed) ^ 0x9e3779b97f4a7c15ULL, 0x5eed) {}

void Autopilot::key(InputRecord& record, const char* name, bool down) { record.events.push_back(InputEvent::Key(name, down)); }

void Autopilot::handOver(InputRecord& record) {
  flying_ = false;
  // Let go of what the pilot holds, unless the player just took that same control.
  auto pressedNow = [&](const char* name) {
    return std::any_of(record.events.begin(), record.events.end(),
                       [&](const InputEvent& e) { return e.kind == InputEvent::Kind::KeyDown && e.name == name; });
  };
  if (fireHeld_ && !pressedNow(kFireKey)) key(record, kFireKey, false);
  if (specialDown_ && !pressedNow(kSpecialKey)) key(record, kSpecialKey, false);
  if (closeDown_ && !pressedNow(kCloseKey)) key(record, kCloseKey, false);
  if (pointerDown_) record.events.push_back(InputEvent::Pointer(InputEvent::Kind::PointerUp, 1, pointerAt_));
  if (axes_ != Vec2{}) record.events.push_back(InputEvent::WithAt(InputEvent::Kind::Axes, {0, 0}));
  fireHeld_ = specialDown_ = pointerDown_ = closeDown_ = false;
  axes_ = {};
}

void Autopilot::fill(int frame, InputRecord& record) {
  if (!flying_) return;
  if (handOverOnInput_ && PlayerActed(record)) {
    handOver(record);
    return;
  }
  // A tap and a special launch last one frame.
  if (pointerDown_) {
    record.events.push_back(InputEvent::Pointer(InputEvent::Kind::PointerUp, 1, pointerAt_));
    pointerDown_ = false;
  }
  if (specialDown_) {
    key(record, kSpecialKey, false);
    specialDown_ = false;
  }
  if (closeDown_) {
    key(record, kCloseKey, false);
    closeDown_ = false;
  }
  if (overlayShown(frame, record)) {
    remember();
    return;
  }
  history_.push_back(SeeWorld(w_));
  const size_t keep = size_t(skill_.reactionFrames) + 3;
  while (history_.size() > keep) history_.pop_front();
  const VisibleView& now = history_.back();
  if (now.first("Player")) {
    runStarted_ = true;
    askedVideo_ = noVideo_ = false;
  }
  // Paused (the window lost focus, say): it goes back to the game.
  if (const SeenButton* resume = now.button("RESUME"); resume && resume->usable && resume->onTop) {
    useScreens(frame, now, record);
    remember();
    return;
  }
  // It acts on what it saw reactionFrames ago.
  const size_t seenAt = history_.size() > size_t(skill_.reactionFrames) ? history_.size() - 1 - skill_.reactionFrames : 0;
  const VisibleView& seen = history_[seenAt];
  if (seen.first("Player")) {
    lastShipFrame_ = frame;
    steer(frame, seenAt, record);
    remember();
    return;
  }
  if (frame - lastShipFrame_ < 30) {  // the ship lost: it comes back shortly
    remember();
    return;
  }
  if (fireHeld_) {
    key(record, kFireKey, false);
    fireHeld_ = false;
  }
  if (axes_ != Vec2{}) {
    record.events.push_back(InputEvent::WithAt(InputEvent::Kind::Axes, {0, 0}));
    axes_ = {};
  }
  useScreens(frame, now, record);
  remember();
}

void Autopilot::remember() {
  pushed_.push_back(axes_);
  while (pushed_.size() > size_t(skill_.reactionFrames) + 1) pushed_.pop_front();
}

// A full-screen ad over the game: the game under it is not looked at. Once the card
// says it may be closed (its reward earned, or an interstitial's wait over), it is.
bool Autopilot::overlayShown(int frame, InputRecord& record) {
  if (!overlay_ || !overlay_->showing()) {
    overlaySince_ = -1;
    return false;
  }
  if (overlaySince_ < 0) overlaySince_ = frame;
  std::vector<DrawItem> items;
  overlay_->draw(items, {w_.cameraHalfWidth(), w_.cameraHalfHeight()});
  const bool closable = std::any_of(items.begin(), items.end(), [](const DrawItem& i) {
    return i.kind == DrawKind::Text && i.text && i.text->find("Tap Close") != std::string::npos;
  });
  if (closable && frame - overlaySince_ >= skill_.readFrames && frame - lastTapFrame_ >= 90) {
    key(record, kCloseKey, true);
    closeDown_ = true;
    lastTapFrame_ = frame;
  }
  return true;
}

std::vector<Autopilot::Tracked> Autopilot::track(size_t at) const {
  std::vector<Tracked> out;
  const VisibleView& v = history_[at];
  // Two frames back where there are two, for steadier figures.
  const VisibleView* before = at >= 2 ? &history_[at - 2] : at >= 1 ? &history_[at - 1] : nullptr;
  const float frames = at >= 2 ? 2.f : 1.f;
  for (const SeenThing& t : v.things) {
    Tracked tr;
    static_cast<SeenThing&>(tr) = t;
    if (before) {
      float best = 0.5f * frames;  // farther than this it is not the same thing
      for (const SeenThing& b : before->things) {
        if (b.tag != t.tag || b.name != t.name) continue;
        const float d = (t.at - b.at).length();
        if (d < best) {
          best = d;
          tr.v = (t.at - b.at) / frames;
        }
      }
    }
    out.push_back(std::move(tr));
  }
  return out;
}

void Autopilot::steer(int frame, size_t at, InputRecord& record) {
  const VisibleView& seen = history_[at];
  // Fire held but no shot leaving the ship: the press was lost (a pause or the stage
  // start lets go of it), so it lets go and presses again, as a player would.
  if (seen.first("PlayerShot")) lastShotFrame_ = frame;
  if (fireHeld_ && frame - lastShotFrame_ > 40) {
    key(record, kFireKey, false);
    fireHeld_ = false;
    lastShotFrame_ = frame;
  } else if (!fireHeld_) {
    key(record, kFireKey, true);
    fireHeld_ = true;
    lastShotFrame_ = frame;
  }
  std::vector<Tracked> things = track(at);
  Tracked* ship = nullptr;
  for (Tracked& t : things)
    if (t.tag == "Player") { ship = &t; break; }
  if (!ship) return;
  const float step = ship->v.length();
  if (step > shipSpeed_ && step < 0.2f) shipSpeed_ = step;
  // What it saw is reactionFrames old: it carries each thing on as it was moving, and
  // its own ship by the pushes it gave since (it knows its own hands).
  const float minX = -seen.halfW + 1.f, maxX = seen.halfW - 1.f, minY = -seen.halfH + 0.4f, maxY = seen.halfH - 0.4f;
  const size_t lag = history_.size() - 1 - at;
  for (Tracked& t : things)
    if (&t != ship) t.at += t.v * float(lag);
  for (size_t i = pushed_.size() > lag ? pushed_.size() - lag : 0; i < pushed_.size(); ++i) {
    ship->at += pushed_[i] * shipSpeed_;
    ship->at.x = std::clamp(ship->at.x, minX, maxX);
    ship->at.y = std::clamp(ship->at.y, minY, maxY);
  }

  // What threatens, and what is worth going for.
  std::vector<const Tracked*> threats, pickups;
  const Tracked* target = nullptr;
  float targetScore = 1e9f;
  const int horizon = std::max(1, skill_.lookaheadFrames);
  const float margin = std::max(0.05f, skill_.safetyMargin);
  for (const Tracked& t : things) {
    // A threat counts when it could come near within the lookahead.
    const float reach = (t.v.length() + shipSpeed_) * float(horizon) + margin;
    if (IsThreat(t.tag) && Gap(ship->at, ship->half, t.at, t.half) < reach) threats.push_back(&t);
    if (IsPickup(t.tag)) pickups.push_back(&t);
    if (t.tag == "Enemy" && t.at.x > ship->at.x + 0.5f) {
      float score = std::fabs(t.at.y - ship->at.y) + 0.15f * (t.at.x - ship->at.x);
      if (IsObjectiveKind(t.name)) score -= skill_.objectiveWeight;
      // Keep to the target it has while it is there.
      if (t.name == targetKind_ && (t.at - targetAt_).length() < 1.f) score -= 1.f;
      if (score < targetScore) {
        targetScore = score;
        target = &t;
      }
    }
  }
  if (target) {
    if (target->name != targetKind_ || (target->at - targetAt_).length() >= 1.f || frame - aimFrame_ >= skill_.aimHoldFrames) {
      aimOffset_ = random_.range(-skill_.aimError, skill_.aimError);
      aimFrame_ = frame;
    }
    targetKind_ = target->name;
    targetAt_ = target->at;
  } else {
    targetKind_.clear();
  }

  // Each way to push the stick is followed over the lookahead; the cheapest wins.
  // It keeps to the left third, but goes forward after an objective target that would
  // otherwise get away, the more the more it weighs objectives.
  float homeX = -seen.halfW + 2.5f;
  if (target && IsObjectiveKind(target->name))
    homeX = std::clamp(target->at.x - 5.f, homeX, homeX + 1.5f * skill_.objectiveWeight);
  Vec2 best = axes_;
  float bestCost = 1e30f;
  static const float kPush[] = {-1.f, -0.5f, 0.f, 0.5f, 1.f};
  for (float ax : kPush)
    for (float ay : kPush) {
      Vec2 dir{ax, ay};
      float cost = 0;
      Vec2 p = ship->at;
      for (int k = 2; k <= horizon; k += 2) {
        p = ship->at + dir * (shipSpeed_ * float(k));
        p.x = std::clamp(p.x, minX, maxX);
        p.y = std::clamp(p.y, minY, maxY);
        const float soon = 1.f / (1.f + 0.05f * float(k));
        for (const Tracked* t : threats) {
          const float gap = Gap(p, ship->half, t->at + t->v * float(k), t->half);
          if (gap < margin) cost += soon * (100.f * (margin - gap) / margin + (gap < 0 ? 1000.f : 0.f));
        }
      }
      // Where it ends up: lined up with the target, not far from home, off the edges.
      if (target) cost += 2.f * std::fabs(p.y - (target->at.y + aimOffset_));
      else cost += 0.3f * std::fabs(p.y);
      cost += 0.5f * std::fabs(p.x - homeX);
      cost += 3.f * (std::max(0.f, 0.8f - (maxY - p.y)) + std::max(0.f, 0.8f - (p.y - minY)));
      float nearest = 1e9f;
      for (const Tracked* t : pickups) nearest = std::min(nearest, (p - t->at).length());
      if (!pickups.empty()) cost += skill_.pickupWeight * 5.f * std::min(nearest, 6.f);
      if (dir == axes_) cost -= 0.3f;  // no twitching between two near-equal ways
      if (cost < bestCost) {
        bestCost = cost;
        best = dir;
      }
    }
  if (best != axes_) {
    record.events.push_back(InputEvent::WithAt(InputEvent::Kind::Axes, best));
    axes_ = best;
  }

  // The special, when it is crowded and the button shows one ready.
  int close = 0;
  for (const Tracked* t : threats)
    if ((t->at - ship->at).length() < 3.f) ++close;
  bool ready = false;
  for (const SeenButton& b : seen.buttons)
    if (b.usable && std::find(b.keys.begin(), b.keys.end(), kSpecialKey) != b.keys.end()) ready = true;
  if (ready && skill_.crowdCount > 0 && close >= skill_.crowdCount && frame - lastSpecialFrame_ >= 180) {
    key(record, kSpecialKey, true);
    specialDown_ = true;
    lastSpecialFrame_ = frame;
  }
}

void Autopilot::useScreens(int frame, const VisibleView& now, InputRecord& record) {
  // The notice that answers its YES: no video to be had, so NO is what is left.
  if (askedVideo_ && now.shows("No video")) noVideo_ = true;
  // What a player taps on this screen, first things first.
  std::vector<std::string> wanted = {"RESUME", "OK", "PROCEED", "BACK"};
  if (now.shows("GAME OVER")) wanted.push_back(noVideo_ ? "NO" : "YES");
  if (!runStarted_) wanted.push_back("PLAY");
  const SeenButton* pick = nullptr;
  for (const std::string& label : wanted) {
    const SeenButton* b = now.button(label);
    if (b && b->usable && b->onTop) {
      pick = b;
      break;
    }
  }
  if (!pick) {
    reading_.clear();
    return;
  }
  // It reads a button that has come to rest before tapping it, and taps once a while.
  const bool moved = (pick->centre - readingAt_).length() > 0.05f;
  readingAt_ = pick->centre;
  if (pick->label != reading_ || moved) {
    reading_ = pick->label;
    readSince_ = frame;
    return;
  }
  if (frame - readSince_ < skill_.readFrames || frame - lastTapFrame_ < 90) return;
  if (pick->label == "YES") askedVideo_ = true;
  pointerAt_ = pick->centre;
  record.events.push_back(InputEvent::Pointer(InputEvent::Kind::PointerDown, 1, pointerAt_));
  pointerDown_ = true;
  lastTapFrame_ = frame;
  readSince_ = frame;
}

}  // namespace nh
