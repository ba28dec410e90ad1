#pragma once
#include <optional>
#include <string>
#include <vector>

namespace nh {

// How well the pilot plays. Every figure is a setting; the named levels below are
// the ones the curve is measured with.
struct PilotSkill {
  std::string name;
  int reactionFrames = 10;     // frames between seeing something and acting on it
  float aimError = 0.3f;       // world units: how far off the line of a target it may settle
  int aimHoldFrames = 40;      // frames one aim (and its error) is kept before it is taken again
  int lookaheadFrames = 40;    // how far ahead bullets and obstacles are followed
  float safetyMargin = 0.25f;  // world units of clearance it tries to keep
  float pickupWeight = 0.6f;   // pull of a pickup, against the cost of danger (1: a close shave)
  float objectiveWeight = 2;   // how much more an objective target is worth lining up with
  int crowdCount = 4;          // threats close by that make it launch the special
  int readFrames = 40;         // frames a button is shown before it is tapped
};

// "novice", "skilled" or "expert"; nothing for another name.
std::optional<PilotSkill> PilotLevel(const std::string& name);
std::vector<std::string> PilotLevelNames();

}  // namespace nh
