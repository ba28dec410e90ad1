#pragma once
#include "engine/core/world.h"

namespace nh::game {

// The ship's guns and special weapons. Lives on the persistent "VarHandler" and finds
// the ship by its tag every time.
class PlayerShooting : public Behaviour {
 public:
  Vec3 bulletOffset{0.5f, 0, 0};
  EntityRef fireSFX, bombsSFX, laserSFX;
  TemplateRef bulletPrefab, Shurli, LaserBomb, Bomb, LineBomb, HomingMissile;
  EntityRef LineBombInstance;
  float fireDelay = 0.25f;
  float cooldownTimer = 0;
  float ShurliCooldownTimer = 0;

  inline static float CanonTime = 0;
  inline static float CanonTime1 = 0;
  inline static float LineBombTime = 2;
  inline static float Shurlitime = 0;
  inline static bool firee = false;
  inline static bool ShurliOn = false;

  void FireDown();
  void FireUp();
  void BombButton();

  static void describe(Describe<PlayerShooting>& d);
  void onUpdate() override;

 private:
  // One escort tag's countdown: detach, stop firing and drift off, then go.
  template <class Mover>
  void escortStep(const char* tag, float& timeLeft);
};

}  // namespace nh::game
