/*
 * Advances tweens, particle bursts and camera shakes once per frame and answers what each looks
 * like at that moment, leaving transforms and component colours alone. An effect signs itself in
 * with EffectSystem when switched on and out when switched off. The system's fadePhase then feeds
 * it scaled or unscaled time, queues the destroys that were asked for and sums the shakes into one
 * camera offset. A new play is marked fresh, so its first advance passes without moving it and its
 * start state can be drawn.
 */
#include "engine/render/effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/state_writer.h"
#include "engine/core/world.h"
#include "engine/math/portable_math.h"
#include "engine/math/saturate.h"
#include "engine/settings/settings_store.h"

namespace nh {

NH_COMPONENT(Tween, "tween");
NH_COMPONENT(Particles, "particles");
NH_COMPONENT(CameraShake, "shake");

namespace {
// Fixed steps summed in float fall a hair short of a duration; that counts as done.
bool Reached(float elapsed, float duration) { return elapsed >= duration * (1 - 1e-5f); }
}  // namespace

template <class Self>
void Effect<Self>::onEnable() {
  Self& self = static_cast<Self&>(*this);
  World& w = self.world();
  w.system<EffectSystem>().add(&self);
  // autoPlayed_ is set before the play and stays set, so switching the effect off and on again
  // signs it back in without replaying it.
  if (playOnStart && !autoPlayed_) {
    autoPlayed_ = true;
    self.firstPlay();
  }
}

template <class Self>
void Effect<Self>::onDisable() {
  World& w = static_cast<Self&>(*this).world();
  if (auto* s = w.systemIfAny<EffectSystem>()) s->remove(static_cast<Self*>(this));
}

// Pairs with the extern template lines in the header. A new effect type needs both lines, a
// firstPlay() that Effect can reach, and add and remove overloads in EffectSystem.
template class Effect<Tween>;
template class Effect<Particles>;
template class Effect<CameraShake>;

// The curves share their end points 0 and 1. At t = 0.25, "in" gives 0.0625, "out" 0.4375 and
// "inOut" 0.125; a name that matches none falls through to linear.
float Ease(const std::string& kind, float t) {
  t = Clamp01(t);
  if (kind == "in") return t * t;
  if (kind == "out") return 1 - (1 - t) * (1 - t);
  if (kind == "inOut") return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  return t;
}

bool IsEaseName(const std::string& k) { return k == "linear" || k == "in" || k == "out" || k == "inOut"; }

// ---- Tween ----

void Tween::describe(Describe<Tween>& d) {
  d.field("duration", &Tween::duration).field("delay", &Tween::delay)
      .field("playOnStart", &Tween::playOnStart).field("unscaledTime", &Tween::unscaledTime)
      .field("ease", &Tween::ease)
      .field("scaleFrom", &Tween::scaleFrom).field("scaleTo", &Tween::scaleTo)
      .field("rotateFrom", &Tween::rotateFrom).field("rotateTo", &Tween::rotateTo)
      .field("moveFrom", &Tween::moveFrom).field("moveTo", &Tween::moveTo)
      .field("colorFrom", &Tween::colorFrom).field("colorTo", &Tween::colorTo)
      .field("flashFrom", &Tween::flashFrom).field("flashTo", &Tween::flashTo)
      .field("destroyOnEnd", &Tween::destroyOnEnd)
      .method("Play", &Tween::play).method("Stop", &Tween::stop);
}

void Tween::onCreate() {
  if (!IsEaseName(ease)) world().reportError(entity().path() + ": tween ease \"" + ease + "\" is not linear, in, out or inOut");
}

void Tween::play() {
  elapsed_ = 0;
  playing_ = played_ = fresh_ = true;
}

void Tween::stop() { playing_ = played_ = fresh_ = false; elapsed_ = 0; }

// With delay 0.2 and duration 0.5, an elapsed time of 0.45 gives 0.5. A duration of zero or less
// jumps to 1 as soon as the delay is passed, and is tested before the division. Reached returns an
// exact 1, which advance() relies on to see the end.
float Tween::progress() const {
  if (!played_) return 0;
  float t = elapsed_ - delay;
  if (t <= 0) return 0;
  if (duration <= 0 || Reached(t, duration)) return 1;
  return Clamp01(t / duration);
}

float Tween::eased() const { return Ease(ease, progress()); }

// Tests played_ rather than playing_, so the end value holds after the tween finishes; stop()
// clears both and brings back the neutral value. The other draw getters follow the same rule.
float Tween::drawScale() const { return played_ ? Lerp(scaleFrom, scaleTo, eased()) : 1.f; }

float Tween::drawRotation() const { return played_ ? Lerp(rotateFrom, rotateTo, eased()) : 0.f; }

Vec2 Tween::drawOffset() const {
  if (!played_) return {};
  float t = eased();
  return {Lerp(moveFrom.x, moveTo.x, t), Lerp(moveFrom.y, moveTo.y, t)};
}

Color Tween::drawColor() const { return played_ ? Lerp(colorFrom, colorTo, eased()) : Color::White(); }

Color Tween::drawFlash() const { return played_ ? Lerp(flashFrom, flashTo, eased()) : Color{1, 1, 1, 0}; }

bool Tween::advance(float dt) {
  if (!playing_) return false;
  // The time of the frame that started the tween is dropped; counting it would skip part of the
  // animation before it was first drawn.
  if (fresh_) {
    fresh_ = false;
    return false;
  }
  elapsed_ += dt;
  if (progress() < 1) return false;
  playing_ = false;
  return true;
}

void Tween::dumpState(StateWriter& out) const {
  out.field("playing", playing_);
  out.field("played", played_);
  out.field("progress", progress());
  out.field("scaleNow", drawScale());
  out.field("rotationNow", drawRotation());
  out.field("offsetNow", drawOffset());
  out.field("colorNow", drawColor());
  out.field("flashNow", drawFlash());
}

// ---- Particles ----

void Particles::describe(Describe<Particles>& d) {
  d.field("sprite", &Particles::sprite).field("count", &Particles::count, {0, kMaxCount})
      .field("angle", &Particles::angle).field("spread", &Particles::spread)
      .field("speedMin", &Particles::speedMin).field("speedMax", &Particles::speedMax)
      .field("lifeMin", &Particles::lifeMin).field("lifeMax", &Particles::lifeMax)
      .field("sizeFrom", &Particles::sizeFrom).field("sizeTo", &Particles::sizeTo)
      .field("stretch", &Particles::stretch).field("drag", &Particles::drag)
      .field("gravity", &Particles::gravity).field("spin", &Particles::spin)
      .field("radius", &Particles::radius)
      .field("colorFrom", &Particles::colorFrom).field("colorTo", &Particles::colorTo)
      .field("additive", &Particles::additive).field("order", &Particles::order)
      .field("playOnStart", &Particles::playOnStart).field("delay", &Particles::delay)
      .field("unscaledTime", &Particles::unscaledTime)
      .field("destroyWhenDone", &Particles::destroyWhenDone).field("seed", &Particles::seed)
      .method("Play", &Particles::play);
}

void Particles::onCreate() {
  // Reports the bad count but leaves it as it is; play() clamps it when emitting.
  if (count < 0 || count > kMaxCount)
    world().reportError(entity().path() + ": particles count " + std::to_string(count) + " is outside 0.." +
                        std::to_string(kMaxCount));
}

void Particles::firstPlay() {
  if (delay > 0) waiting_ = delay;
  else play();
}

// Seeded on first use, from the entity's id when seed is 0. The state runs on between bursts, so a
// replayed burst differs from the one before while the whole sequence stays repeatable.
float Particles::random01() {
  if (!seeded_) {
    seeded_ = true;
    state_ = uint64_t(seed != 0 ? uint32_t(seed) : entity().id()) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
  }
  // splitmix64: the same sequence on every platform.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return float(z >> 40) / float(1 << 24);
}

void Particles::play() {
  const int n = std::clamp(count, 0, kMaxCount);
  for (int i = 0; i < n; ++i) {
    Particle p;
    // Directions spread evenly with a little jitter, so a small burst still fills its arc.
    float slot = spread >= 360 ? (i + random01()) / float(n) : (n > 1 ? (i + random01()) / float(n) : 0.5f);
    // With angle 90, spread 60, three particles and a jitter of 0.5 each, the slots are 1/6, 1/2
    // and 5/6, giving 70, 90 and 110 degrees. A lone particle in a partial arc takes slot 0.5 and
    // flies straight along angle.
    float dir = (angle - spread * 0.5f + spread * slot) * kDeg2Rad;
    // The order of the random01() calls from here down is part of the result: adding, removing or
    // swapping one changes how every seeded burst looks.
    float speed = Lerp(speedMin, speedMax, random01());
    Vec2 u;
    SinCos(dir, u.y, u.x);
    p.vel = u * speed;
    p.pos = u * (radius * random01());
    // The floor keeps life above zero, since sizeOf and colorOf divide by it.
    p.life = std::max(0.01f, Lerp(lifeMin, lifeMax, random01()));
    p.rot = 360 * random01();
    p.spin = spin * (2 * random01() - 1);
    live_.push_back(p);
  }
  emitted_ = AddSaturated(emitted_, n);  // a burst played again and again stays counted
  // Keeps the index of the frame's first burst. With 10 alive and two bursts of 8, it stays 10 and
  // all 16 new particles wait.
  if (firstFresh_ == kNone) firstFresh_ = live_.size() - size_t(n);
}

float Particles::sizeOf(const Particle& p) const { return Lerp(sizeFrom, sizeTo, Clamp01(p.age / p.life)); }

Color Particles::colorOf(const Particle& p) const { return Lerp(colorFrom, colorTo, Clamp01(p.age / p.life)); }

// A particle at rest has no flight direction, so even a stretched one falls back to its own
// rotation.
float Particles::angleOf(const Particle& p) const {
  if (stretch > 0 && (p.vel.x != 0 || p.vel.y != 0)) return Atan2(p.vel.y, p.vel.x) * kRad2Deg;
  return p.rot;
}

float Particles::lengthOf(const Particle& p) const { return sizeOf(p) + stretch * p.vel.length(); }

bool Particles::advance(float dt) {
  if (waiting_ >= 0) {
    waiting_ -= dt;
    // The small tolerance absorbs float error left by the repeated subtraction. The burst emitted
    // here is fresh too, so the loop below skips it this frame.
    if (waiting_ <= 1e-6f) {
      waiting_ = -1;
      play();
    }
  }
  if (live_.empty()) return false;
  // Exponential decay, so two half steps slow a particle as much as one whole step. A drag of 1
  // leaves about 37% of the speed after a second.
  const float keep = drag > 0 ? Exp(-drag * dt) : 1.f;
  // kNone is the largest size_t, so without a new burst the minimum is the whole list. The index
  // holds because particles are erased only further down, after it has been reset.
  const size_t moving = std::min(firstFresh_, live_.size());  // the newly emitted wait a frame
  firstFresh_ = kNone;
  for (size_t i = 0; i < moving; ++i) {
    Particle& p = live_[i];
    p.age += dt;
    p.vel = p.vel * keep;
    // Velocity changes before position, so this step's drag and gravity already count in the move
    // below.
    p.vel.y -= gravity * dt;
    p.pos += p.vel * dt;
    p.rot += p.spin * dt;
  }
  std::erase_if(live_, [](const Particle& p) { return Reached(p.age, p.life); });
  return live_.empty();
}

void Particles::dumpState(StateWriter& out) const {
  out.field("emitted", emitted_);
  out.field("waiting", std::max(0.f, waiting_));
  out.field("alive", live_.size());
  out.key("particles");
  out.beginArray();
  for (const Particle& p : live_) {
    out.beginObject();
    out.field("position", p.pos);
    out.field("age", p.age);
    out.field("life", p.life);
    out.field("size", sizeOf(p));
    out.field("color", colorOf(p));
    out.endObject();
  }
  out.endArray();
}

// ---- CameraShake ----

void CameraShake::describe(Describe<CameraShake>& d) {
  d.field("amplitude", &CameraShake::amplitude).field("duration", &CameraShake::duration)
      .field("frequency", &CameraShake::frequency).field("playOnStart", &CameraShake::playOnStart)
      .field("unscaledTime", &CameraShake::unscaledTime).method("Play", &CameraShake::play);
}

void CameraShake::play() {
  elapsed_ = 0;
  playing_ = fresh_ = true;
  // A phase of its own, so two shakes at once do not swing in step.
  phase_ = float(entity().id() % 97) * 0.61f;
}

// The swing fades with the square of the time left: halfway through, an amplitude of 0.2 is down
// to 0.05. The two axes run at different rates, so the view wanders instead of sliding along one
// line.
Vec2 CameraShake::offset() const {
  if (!playing_ || duration <= 0) return {};
  float k = 1 - Clamp01(elapsed_ / duration);
  float a = amplitude * k * k;
  float w = 2 * kPi * frequency * elapsed_;
  return {a * Sin(w + phase_), a * Sin(1.37f * w + 2.1f + phase_)};
}

bool CameraShake::advance(float dt) {
  if (!playing_) return false;
  if (fresh_) {
    fresh_ = false;
    return false;
  }
  elapsed_ += dt;
  if (!Reached(elapsed_, duration)) return false;
  playing_ = false;
  return true;
}

void CameraShake::dumpState(StateWriter& out) const {
  out.field("playing", playing_);
  out.field("elapsed", elapsed_);
  out.field("offsetNow", EffectSystem::ShakeOn(world()) ? offset() : Vec2{});
}

// ---- EffectSystem ----

namespace {
template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
  // A second entry would advance the effect twice in a frame.
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
}  // namespace

void EffectSystem::add(Tween* t) { AddOnce(tweens_, t); }
void EffectSystem::remove(Tween* t) { std::erase(tweens_, t); }
void EffectSystem::add(Particles* p) { AddOnce(bursts_, p); }
void EffectSystem::remove(Particles* p) { std::erase(bursts_, p); }
void EffectSystem::add(CameraShake* s) { AddOnce(shakes_, s); }
void EffectSystem::remove(CameraShake* s) { std::erase(shakes_, s); }

// Shaking is on by default: a world without settings, or any value other than 1, leaves it on.
bool EffectSystem::ShakeOn(const World& w) { return !w.settings() || w.settings()->GetInt(kNoShakeKey) != 1; }

void EffectSystem::fadePhase(World& w) {
  const float dt = w.deltaTime(), udt = w.unscaledDeltaTime();
  // Copies: nothing below switches effects on or off, but a destroy may come from a
  // behaviour of the same frame; destroys only happen at the end of the frame.
  for (Tween* t : std::vector<Tween*>(tweens_))
    if (t->advance(t->unscaledTime ? udt : dt) && t->destroyOnEnd) w.destroy(&t->entity());
  for (Particles* p : std::vector<Particles*>(bursts_)) {
    p->advance(p->unscaledTime ? udt : dt);
    // done() also requires that something was emitted and no delay is running, so an entity still
    // waiting for its first burst is kept.
    if (p->destroyWhenDone && p->done()) w.destroy(&p->entity());
  }
  Vec2 sum;
  for (CameraShake* s : shakes_) {
    s->advance(s->unscaledTime ? udt : dt);
    sum += s->offset();
  }
  // The shakes above advance even when switched off, so switching back on midway joins them where
  // they would have been. The sum is rebuilt each frame, so an ended or removed shake leaves
  // nothing behind.
  offset_ = ShakeOn(w) ? sum : Vec2{};
}

}  // namespace nh
