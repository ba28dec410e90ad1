#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/registry.h"
#include "engine/core/system.h"

namespace nh {

// A tween's progress shaped: "linear", "in" (slow start), "out" (slow end), "inOut".
// Unknown names read as linear (the loader reports them).
float Ease(const std::string& kind, float t);
bool IsEaseName(const std::string& kind);

class EffectSystem;

// What the effect system runs: signed in with it while switched on and active, and
// played by itself the first time it is switched on when playOnStart holds. Self
// plays that first time through its firstPlay().
template <class Self>
class Effect : public Component {
 public:
  bool playOnStart = true;  // plays when first switched on; else waits for Play

  void onEnable() override;
  void onDisable() override;

 private:
  bool autoPlayed_ = false;
};

// Animates how its entity and everything below it draws, over `duration` seconds
// after `delay`: a size multiplier and a turn about the entity's origin, an offset, a colour
// multiplier and a flash (an additive copy of every sprite below, in that colour,
// its alpha the strength). Drawing only: the entity's transform and the colours its
// components hold stay as the data and the behaviours set them. Before it is first
// played it draws neutral; once played it holds its end values. The frame it starts
// in draws its start values; it advances from the next frame, with the cross-fades.
class Tween : public Effect<Tween> {
 public:
  float duration = 0.5f;      // seconds
  float delay = 0;            // seconds at the start values before it moves
  bool unscaledTime = false;  // on unscaled time (menus); else game time
  std::string ease = "out";
  float scaleFrom = 1, scaleTo = 1;
  float rotateFrom = 0, rotateTo = 0;  // degrees, about the entity's origin
  Vec2 moveFrom{0, 0}, moveTo{0, 0};   // offset, in the entity's own units
  Color colorFrom = Color::White(), colorTo = Color::White();
  Color flashFrom{1, 1, 1, 0}, flashTo{1, 1, 1, 0};
  bool destroyOnEnd = false;  // the entity goes once the tween has ended

  static void describe(Describe<Tween>& d);
  void play();  // from the start, also while playing
  void stop();  // back to neutral
  bool playing() const { return playing_; }
  bool played() const { return played_; }
  float elapsed() const { return elapsed_; }
  // 0..1 through the duration before easing (0 during the delay).
  float progress() const;
  // What drawing uses now.
  float drawScale() const;
  float drawRotation() const;
  Vec2 drawOffset() const;
  Color drawColor() const;
  Color drawFlash() const;
  // One frame's time; true when the tween ended in it. The effect system calls it.
  bool advance(float dt);

  void onCreate() override;
  void dumpState(StateWriter& out) const override;

 private:
  friend class Effect<Tween>;
  void firstPlay() { play(); }
  float eased() const;
  float elapsed_ = 0;
  bool playing_ = false, played_ = false, fresh_ = false;
};

// A burst of short-lived sprites flying out from the entity: `count` at once when
// played, each with its own direction within `spread` degrees about `angle`, speed,
// life and spin; they slow by `drag`, fall by `gravity` and go from sizeFrom and
// colorFrom to sizeTo and colorTo over their life. Positions are in the entity's own
// units, so a burst moves with its entity. Random choices come from the burst's own
// sequence (`seed`, or the entity's id when 0), never from the game's generator. Like
// a tween it draws what it emitted in the frame of the play and moves from the next.
class Particles : public Effect<Particles> {
 public:
  static constexpr int kMaxCount = 512;  // particles in one burst
  SpriteRef sprite;
  int count = 8;
  float angle = 0, spread = 360;        // degrees
  float speedMin = 1, speedMax = 3;     // own units per second
  float lifeMin = 0.3f, lifeMax = 0.6f; // seconds
  float sizeFrom = 0.2f, sizeTo = 0.05f;
  float stretch = 0;   // extra length along the flight per unit of speed: streaks
  float drag = 0;      // share of the speed lost per second
  float gravity = 0;   // own units per second squared, downwards
  float spin = 0;      // largest turn, degrees per second, either way
  float radius = 0;    // particles start this far out at most
  Color colorFrom = Color::White(), colorTo{1, 1, 1, 0};
  bool additive = true;
  int order = 0;
  float delay = 0;  // seconds from being switched on to the first burst
  bool unscaledTime = false;
  bool destroyWhenDone = false;  // the entity goes once every particle has died
  int seed = 0;

  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1, rot = 0, spin = 0;
  };
  static void describe(Describe<Particles>& d);
  void play();  // emits a new burst; earlier particles fly on
  const std::vector<Particle>& particles() const { return live_; }
  int emitted() const { return emitted_; }
  bool done() const { return emitted_ > 0 && live_.empty() && waiting_ < 0; }
  float sizeOf(const Particle& p) const;
  Color colorOf(const Particle& p) const;
  // Draw rotation of a particle: along its flight when stretched, else its spin.
  float angleOf(const Particle& p) const;
  float lengthOf(const Particle& p) const;
  // One frame's time; dead particles are dropped. True when the last one died now.
  bool advance(float dt);
  static constexpr size_t kNone = size_t(-1);

  void onCreate() override;
  void dumpState(StateWriter& out) const override;

 private:
  friend class Effect<Particles>;
  void firstPlay();
  float random01();
  std::vector<Particle> live_;
  uint64_t state_ = 0;
  int emitted_ = 0;
  size_t firstFresh_ = kNone;  // particles from here on were emitted this frame
  float waiting_ = -1;         // time left before a delayed first burst; < 0: none
  bool seeded_ = false;
};

// Shakes the world view (never the overlay canvases, nor the far backgrounds, which
// are meshes that span the view exactly) for `duration` seconds when
// played: an offset of up to `amplitude` world units that dies away, `frequency`
// times a second. Several shakes add up. Off while the settings store's "noshake"
// is 1; the shake still runs its course then, offset zero.
class CameraShake : public Effect<CameraShake> {
 public:
  float amplitude = 0.2f;  // world units
  float duration = 0.35f;  // seconds
  float frequency = 24;    // swings per second
  bool unscaledTime = false;

  static void describe(Describe<CameraShake>& d);
  void play();
  bool playing() const { return playing_; }
  float elapsed() const { return elapsed_; }
  Vec2 offset() const;  // this shake's part now, setting aside the switch
  bool advance(float dt);

  void dumpState(StateWriter& out) const override;

 private:
  friend class Effect<CameraShake>;
  void firstPlay() { play(); }
  float elapsed_ = 0, phase_ = 0;
  bool playing_ = false, fresh_ = false;
};

// Runs the tweens, particle bursts and shakes that are switched on, in the frame's
// animation step (with the cross-fades), and ends what asked to go with its effect.
class EffectSystem : public EngineSystem {
 public:
  static constexpr const char* kNoShakeKey = "noshake";
  explicit EffectSystem(World& w) : w_(w) {}
  void add(Tween* t);
  void remove(Tween* t);
  void add(Particles* p);
  void remove(Particles* p);
  void add(CameraShake* s);
  void remove(CameraShake* s);
  size_t running() const { return tweens_.size() + bursts_.size() + shakes_.size(); }
  // Where the world view sits now: the sum of the running shakes, zero while shake
  // is switched off in the settings.
  Vec2 cameraOffset() const { return offset_; }
  // Off when the world's settings say "noshake" 1.
  static bool ShakeOn(const World& w);

  void fadePhase(World& w) override;
  int order() const override { return SystemOrder::kEffects; }

 private:
  World& w_;
  std::vector<Tween*> tweens_;       // switched on and active; onDisable takes them out
  std::vector<Particles*> bursts_;
  std::vector<CameraShake*> shakes_;
  Vec2 offset_;
};

extern template class Effect<Tween>;
extern template class Effect<Particles>;
extern template class Effect<CameraShake>;

}  // namespace nh
