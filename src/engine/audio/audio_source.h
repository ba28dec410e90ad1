#pragma once
#include "engine/core/entity.h"
#include "engine/core/registry.h"

namespace nh {

class Mixer;

// The one audio source of a sound entity: one voice, so playing again restarts it.
// It sounds only while switched on and active; switching it off or destroying its
// entity stops it, except that a one-shot with playOut sounds to its end (the click
// of a button that removes the click's own entity). playOnCreate starts it each time
// it is switched on (the music).
class AudioSource : public Component {
 public:
  SoundRef clip;
  bool loop = false;
  bool playOnCreate = false;
  bool playOut = false;  // not looping: what has started finishes after the source goes
  float volume = 1;

  static void describe(Describe<AudioSource>& d);
  void play();
  void pause();
  void resume();
  void stop();
  bool isPlaying() const;  // sounding now: started, not paused, not finished
  bool isPaused() const;
  int timesStarted() const { return started_; }
  void dumpState(StateWriter& out) const override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  int voice = -1;  // the mixer's handle while it sounds

 private:
  Mixer* mixer() const;
  void letGo();  // switched off or destroyed: stop, unless the one-shot plays out
  int started_ = 0;
};

// The master volume over every sound (0..1); not stored. Setting it reaches the
// world's mixer at once (later mixers start with it).
float MasterVolume();
void SetMasterVolume(World& w, float v);

}  // namespace nh
