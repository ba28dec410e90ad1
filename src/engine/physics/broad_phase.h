#pragma once
#include <cstdint>
#include <vector>

#include <box2d/b2_collision.h>

namespace nh {

// What the broad phase needs of one placed collider.
struct BroadItem {
  b2AABB box;
  uint32_t party;    // body root id; 0 without a body. Equal parties never touch.
  uint32_t mask;     // layers this one collides with
  uint32_t layerBit; // 1 << its own layer
};

inline bool MayTouch(const BroadItem& a, const BroadItem& b) {
  return a.party != b.party && (a.mask & b.layerBit) != 0;
}
inline bool BoxesOverlap(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x &&
         a.lowerBound.y <= b.upperBound.y && b.lowerBound.y <= a.upperBound.y;
}

struct CandidatePair {
  uint32_t a, b;  // item indices
};

// Every pair, for comparison and tiny scenes.
void AllPairs(const std::vector<BroadItem>& items, std::vector<CandidatePair>& out);

// A uniform grid rebuilt each phase: suits scenes where everything moves every
// frame, since nothing is kept between phases. Each item sits in the one cell of
// its box's lower corner; cells are at least as wide as the items, so partners
// are in the same or a neighbouring cell. Items far above the mean size are
// tested against all instead, so one huge trigger does not coarsen the grid.
class GridBroadPhase {
 public:
  // Appends each pair whose boxes overlap and that may touch, once.
  void pairs(const std::vector<BroadItem>& items, std::vector<CandidatePair>& out);

 private:
  std::vector<uint32_t> cellOf_, cellStart_, entries_, big_;
  std::vector<BroadItem> sorted_;  // items in cell order, so neighbours are read in a row
};

}  // namespace nh
