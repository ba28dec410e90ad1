#pragma once
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace nh::game {

class BossMove;

// The course of a boss fight, on the boss beside its DamageHandler. The fight runs in
// phases: the first from the start, each later one once the hit points fall to its share
// of full (`thresholds`, per cent, falling). A phase names the guns that fire in it (each
// name an entity of the boss's, whose guns and its children's are switched; guns named in
// no phase are left alone) and the entities whose BossMove charges in it (the boss itself
// or the rings of a rig that carry it; none named: the boss's own in every phase), with the
// speed, the wait between charges and the reach those charges take. A mover left out of a
// phase is held (its window never opens) until a phase brings it in, `lead` seconds before
// its first charge. Each new phase is telegraphed: `Warning` appears on the boss (a flash
// that carries its own sound) and every phase gun holds fire for `warnTime`.
// While the boss is on screen `Music` plays on the stage's music entity ("BGM") in place of
// the stage's loop; when the boss dies the stage's loop comes back, every enemy bullet left
// bursts into `BulletEnd` and the stage's guns fall silent: nothing fires after the boss.
class BossPhases : public Behaviour {
 public:
  std::vector<int> thresholds;      // per cent of full hit points; phase i+1 begins at or below the i-th
  std::vector<std::string> guns;    // per phase: names of the entities whose guns fire in it
  std::vector<std::string> movers;  // per phase: names of the entities whose BossMove charges in it
  std::vector<float> speed;         // per phase: the charges' maxSpeed (none given: as they are)
  std::vector<float> wait;          // per phase: seconds from one window's end to the next (BossMove.rearm)
  std::vector<float> reach;         // per phase: how far a charge goes (BossMove.MaxMoveForward)
  float lead = 2;                   // seconds from a phase's start to the first charge of a mover it brings in
  TemplateRef Warning;              // spawned on the boss as a phase begins
  float warnTime = 1;               // seconds the guns hold fire as a phase begins
  TemplateRef BulletEnd;            // what an enemy bullet bursts into when the boss dies
  SoundRef Music;                   // the fight's loop
  int maxHealth = 0;                // full hit points; 0: the boss's on its first frame
  int phase = 0;                    // the phase now, from 0
  float holdFire = 0;               // seconds the guns still hold fire
  bool fighting = false;            // on screen, its music playing
  bool over = false;                // the boss is down and the fight is cleared away

  static void describe(Describe<BossPhases>& d);
  void onStart() override;
  void onUpdate() override;
  void dumpState(StateWriter& out) const override;

  int phases() const { return int(thresholds.size()) + 1; }
  // The phase the boss is in with these hit points left.
  int phaseFor(int health) const;

 private:
  void gather();
  void setGuns(int p);
  void setMovers(int from, int to);
  void begin();
  void end();
  bool onScreen() const;
  // Per phase: the guns and the charges it switches on; and all of each.
  std::vector<std::vector<Ref<Behaviour>>> gunsIn_;
  std::vector<std::vector<Ref<BossMove>>> moversIn_;
  std::vector<Ref<Behaviour>> allGuns_;
  std::vector<Ref<BossMove>> allMovers_;
  SoundRef stageMusic_;
  bool musicSwapped_ = false;
};

}  // namespace nh::game
