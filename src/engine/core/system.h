#pragma once

namespace nh {

class World;
class Entity;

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
  virtual int order() const { return 0; }   // lower runs first within a phase
};

}  // namespace nh
