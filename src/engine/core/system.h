#pragma once

namespace nh {

class World;
class Entity;

// Where each engine system runs within a phase, lower first. Every system has its
// own place, so the order never depends on which one happened to be made first.
namespace SystemOrder {
constexpr int kInputRecord = -100;  // applies the frame's input record before anything reads it
constexpr int kAds = -50;           // the ad step: outcomes the input record brought
constexpr int kInput = -20;         // keys and fingers: held state first, the UI routes them after
constexpr int kAudio = -10;         // the mixer's clock moves on before handlers start sounds
constexpr int kUi = 0;
constexpr int kEffects = 5;         // tweens, bursts and shakes move on after the cross-fades
constexpr int kPhysics = 20;
constexpr int kMeshScroll = 30;
}  // namespace SystemOrder

// An engine subsystem that takes part in the frame (physics, UI, input, audio, ...).
// World owns them; each gets the phases it cares about.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void inputPhase(World&) {}        // step 1
  virtual void adPhase(World&) {}           // step 2
  virtual void physicsPhase(World&) {}      // step 4
  virtual void fadePhase(World&) {}         // step 7
  virtual void guiPhase(World&) {}          // step 8, after the behaviours' GUI hooks
  virtual void beforeSceneLoad(World&) {}   // step 9, before the old scene goes
  virtual void afterSceneLoad(World&) {}
  virtual void entityDestroyed(World&, Entity&) {}
  virtual int order() const = 0;            // a SystemOrder place: lower runs first within a phase
};

}  // namespace nh
