#pragma once
#include "engine/core/entity.h"
#include "engine/core/registry.h"

namespace nh {

// One voice: playing again restarts it.
class AudioSource : public Component {
 public:
  SoundRef clip;
  bool loop = false;
  bool playOnCreate = false;
  float volume = 1;

  static void describe(Describe<AudioSource>& d);
  void play();
  void pause();
  void resume();
  void stop();
  bool isPlaying() const;
  bool isPaused() const;
  int timesStarted() const { return started_; }
  void dumpState(nlohmann::json& out) const override;
  void onCreate() override;
  void onDisable() override;
  void onDestroy() override;

  int voice = -1;  // the mixer's handle while it sounds

 private:
  int started_ = 0;
};

// The master volume over every sound (0..1); not stored.
float MasterVolume();
void SetMasterVolume(float v);

}  // namespace nh
