#pragma once
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/registry.h"

namespace nh {

// Keeps what flies beneath an overlay in sight. On the root of a set of overlay
// elements (the HUD, the on-screen controls): each child of this entity is one part,
// and a part draws at `alpha` (with everything below it) while an entity with one of
// `tags` stands under what the part draws, within `margin` canvas units of it; it fades
// there and back over `fadeTime` seconds of unscaled time. A child that is a canvas of
// its own (a menu the set carries) is no part. Drawing only.
class SeeThrough : public Component {
 public:
  std::vector<std::string> tags;
  float alpha = 0.3f;
  float margin = 4;        // canvas units around what a part draws
  float fadeTime = 0.15f;

  static void describe(Describe<SeeThrough>& d);
  // 0..1: how much the part (a child of this entity) is drawn now; 1 for anything else.
  float partAlpha(const Entity& part) const;
  bool under(const Entity& part) const;  // something is beneath it now
  // Finds what is beneath each part and moves its alpha; the UI system calls it every frame.
  void advance(float unscaledDt);

  void onEnable() override;
  void onDisable() override;
  void dumpState(StateWriter& out) const override;

 private:
  struct Part {
    EntityRef entity;
    float alpha = 1;
    bool under = false;
  };
  std::vector<Part> parts_;
};

}  // namespace nh
