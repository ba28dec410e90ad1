#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/random.h"
#include "pilot/skill.h"
#include "pilot/visible_view.h"
#include "session/input_source.h"

namespace nh {

class World;
class AdNetwork;

// Plays the game through its input alone, as a person at the controls would: each
// frame it looks at what is drawn (VisibleView) and adds keys, axes and taps to the
// frame's input record; it changes nothing else. Velocities come from the frames it
// has seen; its aim error from its own generator, so a recording of its input plays
// the same run back without it.
//
// In the stage it steers with the axes, holds fire (Z), launches the special (X)
// when crowded; on cards and screens it taps RESUME, PROCEED, OK and BACK, PLAY on the
// menu once, YES on the continue screen (NO once no video was to be had).
class Autopilot : public InputSource {
 public:
  Autopilot(World& w, PilotSkill skill, uint32_t seed);

  // A window: any key, click, touch or stick from the sources before this one hands
  // the game back to the player for good.
  void setHandOverOnInput(bool on) { handOverOnInput_ = on; }
  bool flying() const { return flying_; }
  // What the front end draws over the game (a full-screen ad): the pilot reads its
  // texts and closes it once it says it may be closed. Not owned; null: nothing.
  void watchOverlay(const AdNetwork* overlay) { overlay_ = overlay; }
  const PilotSkill& skill() const { return skill_; }

  void fill(int frame, InputRecord& record) override;
  // Lets go of every control it holds, in this record, and flies no more.
  void handOver(InputRecord& record);

 private:
  struct Tracked : SeenThing {
    Vec2 v;  // world units per frame, estimated from earlier frames
  };
  void steer(int frame, size_t seenAt, InputRecord& record);  // history_[seenAt] as seen
  void useScreens(int frame, const VisibleView& now, InputRecord& record);
  std::vector<Tracked> track(size_t at) const;  // history_[at] with velocities
  void key(InputRecord& record, const char* name, bool down);
  void remember();  // the stick as this frame leaves it
  bool overlayShown(int frame, InputRecord& record);

  World& w_;
  const AdNetwork* overlay_ = nullptr;
  PilotSkill skill_;
  Random random_;
  bool handOverOnInput_ = false, flying_ = true;
  std::deque<VisibleView> history_;  // the newest last
  std::deque<Vec2> pushed_;          // the stick in each of the last frames, the newest last
  // Held controls.
  bool fireHeld_ = false, specialDown_ = false, pointerDown_ = false, closeDown_ = false;
  Vec2 axes_, pointerAt_;
  int lastShipFrame_ = -1000, lastSpecialFrame_ = -1000, lastShotFrame_ = -1000;
  float shipSpeed_ = 0.06f;  // world units a frame, as observed
  // Aim: the target's kind and where it was, the error drawn for it.
  std::string targetKind_;
  Vec2 targetAt_;
  float aimOffset_ = 0;
  int aimFrame_ = -1000;
  // Screens: the button being read, how long, and the last tap.
  std::string reading_;
  Vec2 readingAt_;
  int readSince_ = 0, lastTapFrame_ = -1000, overlaySince_ = -1;
  bool runStarted_ = false, askedVideo_ = false, noVideo_ = false;
};

}  // namespace nh
