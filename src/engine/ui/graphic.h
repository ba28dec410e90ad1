#pragma once
#include "engine/core/entity.h"
#include "engine/core/registry.h"

namespace nh {

// Something the UI draws with a colour: text labels and images. Cross-fades move a
// multiplier over `color`, so the authored colour stays as the data set it.
class Graphic : public Component {
 public:
  Color color = Color::White();
  int order = 0;  // extra draw order within the canvas, after hierarchy order

  // Moves the fade alpha to target over duration seconds (0: at once), starting from
  // the current value; a new fade replaces the running one.
  void crossFadeAlpha(float target, float duration, bool ignoreTimeScale);
  // Moves the fade colour (with or without its alpha) likewise.
  void crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
  Color fadeColor() const { return fade_; }            // the multiplier now
  Color drawColor() const;                             // color x fadeColor
  // Advances a running fade; the UI system calls it in the fade phase.
  void advanceFade(float scaledDt, float unscaledDt);
  bool fading() const { return fading_; }
  // Where the running fade goes (the multiplier now when none runs), and whether it
  // ends in this frame's fade phase, given the frame's steps.
  Color fadeTarget() const { return fading_ ? to_ : fade_; }
  bool fadeEndsThisFrame(float scaledDt, float unscaledDt) const;
  void dumpState(StateWriter& out) const override;

 private:
  friend class UiSystem;
  void startFade(Color target, float duration, bool ignoreTimeScale);
  bool tracked_ = false;  // in the UI system's list of running fades
  Color fade_ = Color::White();
  Color from_, to_;
  float elapsed_ = 0, duration_ = 0;
  bool fading_ = false, unscaled_ = false;
};

}  // namespace nh
