#pragma once
#include "engine/core/world.h"

namespace nh::game {

// Creates the ship at the stage start and after each loss while reserve ships remain.
class PlayerSpawner : public Behaviour {
 public:
  TemplateRef playerPrefab;
  EntityRef shield;
  EntityRef playerInstance;
  int correctLayer = 0;
  float respawnTimer = 0;
  float invulnPeriod = 0;
  float invulnTimer = 0;
  float maxMovementonstart = 0;
  float maxSpeed = 4;
  bool move = false;

  // Depth-first from root itself, inactive entities included.
  static Entity* getChildEntity(Entity* root, const std::string& name);
  void SpawnPlayer();

  static void describe(Describe<PlayerSpawner>& d);
  void onStart() override;
  void onUpdate() override;
};

}  // namespace nh::game
