#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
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

// How much one phase may look at: past either figure the grid stops early.
struct BroadBudget {
  size_t pairs = SIZE_MAX;     // pairs found
  size_t boxTests = SIZE_MAX;  // boxes compared
};

// A uniform grid rebuilt each phase: suits scenes where everything moves every
// frame, since nothing is kept between phases. Each item sits in the one cell of
// its box's lower corner; cells are at least as wide as the items, so partners
// are in the same or a neighbouring cell. Items far above the mean size are
// tested against all instead, so one huge trigger does not coarsen the grid.
// When the items are spread so far that most cells would be empty (a few shapes
// far off), only the cells in use are kept, sorted, and found by search.
//
// A crowded cell is kept in order of layer and party, so a run of items that
// may not touch the one at hand (its own layer when that ignores itself, its own
// body) is stepped over at once: a pile of shapes that never meet costs what a
// spread of them does.
class GridBroadPhase {
 public:
  // Appends each pair whose boxes overlap and that may touch, once. False when
  // the budget ran out first: then only some of the pairs are there.
  bool pairs(const std::vector<BroadItem>& items, std::vector<CandidatePair>& out, BroadBudget budget = {});
  // Boxes compared by the last call.
  size_t boxTests() const { return tests_; }

 private:
  bool sparsePairs(const std::vector<BroadItem>& items, float cell, float bx0, float by0, float bx1, float by1,
                   std::vector<CandidatePair>& out);
  bool bigPairs(const std::vector<BroadItem>& items, std::vector<CandidatePair>& out);
  bool spent(const std::vector<CandidatePair>& out) const { return tests_ > maxTests_ || out.size() > maxOut_; }

  std::vector<uint32_t> cellOf_, cellStart_, entries_, big_, crowded_;
  struct SparseEntry {
    uint64_t cell, order;  // row and column; layer and party
    uint32_t item;
    bool operator<(const SparseEntry& o) const {
      return cell != o.cell ? cell < o.cell : order != o.order ? order < o.order : item < o.item;
    }
  };
  std::vector<SparseEntry> sparse_;
  std::vector<uint64_t> keys_;  // by sorted position, where the grid keeps only the cells in use
  std::vector<BroadItem> sorted_;  // items in cell order, so neighbours are read in a row
  // By sorted position: the end of the run in its cell with the same layer, and
  // with the same layer and party.
  std::vector<uint32_t> layerEnd_, partyEnd_;
  std::vector<std::pair<uint64_t, uint32_t>> order_;  // scratch for ordering a crowded cell
  size_t tests_ = 0, maxOut_ = 0, maxTests_ = 0;
};

}  // namespace nh
