#include "engine/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

namespace nh {

void AllPairs(const std::vector<BroadItem>& items, std::vector<CandidatePair>& out) {
  const uint32_t n = uint32_t(items.size());
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = i + 1; j < n; ++j)
      if (BoxesOverlap(items[i].box, items[j].box) && MayTouch(items[i], items[j])) out.push_back({i, j});
}

namespace {
// Items wider than this many times the mean go to the all-against-one list.
constexpr float kBigPerMean = 2.0f;
constexpr uint32_t kBig = ~0u;
// The grid spans the items within this; any further out are tested against all, so
// one far-flung item can neither coarsen the grid nor overflow its arithmetic.
constexpr float kGridReach = 1e7f;
// Cells holding more than this are put in layer and party order.
constexpr uint32_t kOrderAbove = 8;
float Extent(const b2AABB& b) { return std::max(b.upperBound.x - b.lowerBound.x, b.upperBound.y - b.lowerBound.y); }
bool Near(const b2AABB& b) {
  return std::fabs(b.lowerBound.x) <= kGridReach && std::fabs(b.lowerBound.y) <= kGridReach &&
         std::fabs(b.upperBound.x) <= kGridReach && std::fabs(b.upperBound.y) <= kGridReach;
}
}  // namespace

bool GridBroadPhase::pairs(const std::vector<BroadItem>& items, std::vector<CandidatePair>& out, BroadBudget budget) {
  tests_ = 0;
  const uint32_t n = uint32_t(items.size());
  if (n < 2) return true;
  // Checked once per item looked at, so one item may go a little past them.
  const size_t maxOut = out.size() + std::min(budget.pairs, SIZE_MAX - out.size());
  auto spent = [&] { return tests_ > budget.boxTests || out.size() > maxOut; };
  double sum = 0;
  uint32_t finite = 0;
  for (const BroadItem& it : items)
    if (const float e = Extent(it.box); std::isfinite(e) && Near(it.box)) { sum += e; ++finite; }
  // Boxes that are not finite numbers end up in the big list, where they meet nothing.
  const float bigAbove = finite ? float(sum / finite) * kBigPerMean : 0.f;

  cellOf_.resize(n);
  big_.clear();
  float cell = 0;
  float bx0 = INFINITY, by0 = INFINITY, bx1 = -INFINITY, by1 = -INFINITY;
  for (uint32_t i = 0; i < n; ++i) {
    const b2AABB& b = items[i].box;
    const float ext = Extent(b);
    if (!(ext <= bigAbove) || !Near(b)) { big_.push_back(i); cellOf_[i] = kBig; continue; }
    cellOf_[i] = 0;
    cell = std::max(cell, ext);
    bx0 = std::min(bx0, b.lowerBound.x); by0 = std::min(by0, b.lowerBound.y);
    bx1 = std::max(bx1, b.lowerBound.x); by1 = std::max(by1, b.lowerBound.y);
  }

  if (big_.size() < n) {
    cell = std::max(cell, 1e-6f);
    // Keep the cell count near the item count however spread out they are.
    const double maxCells = 4.0 * n + 64;
    double fx = std::floor((bx1 - bx0) / cell) + 1, fy = std::floor((by1 - by0) / cell) + 1;
    if (fx * fy > maxCells) {
      cell *= float(std::sqrt(fx * fy / maxCells)) * 1.01f;
      fx = std::floor((bx1 - bx0) / cell) + 1;
      fy = std::floor((by1 - by0) / cell) + 1;
    }
    const int nx = int(std::min(fx, maxCells)), ny = int(std::min(fy, maxCells));
    // An empty column either side and an empty row on top: the neighbour
    // ranges below never wrap into the next row or run off the end.
    const size_t width = size_t(nx) + 2;
    const size_t cells = width * (size_t(ny) + 1);
    const float inv = 1.f / cell;
    cellStart_.assign(cells + 1, 0);
    crowded_.clear();
    for (uint32_t i = 0; i < n; ++i) {
      if (cellOf_[i] == kBig) continue;
      const b2Vec2 lo = items[i].box.lowerBound;
      // Clamped before the conversion: a far spread scene must not overflow it.
      const int cx = int(std::min((lo.x - bx0) * inv, float(nx - 1)));
      const int cy = int(std::min((lo.y - by0) * inv, float(ny - 1)));
      const uint32_t c = uint32_t(size_t(cy) * width + size_t(cx) + 1);
      cellOf_[i] = c;
      if (++cellStart_[c] == kOrderAbove + 1) crowded_.push_back(c);
    }
    // Running ends, then filled backwards: each ends at its cell's start.
    for (size_t c = 1; c <= cells; ++c) cellStart_[c] += cellStart_[c - 1];
    const uint32_t total = cellStart_[cells];
    entries_.resize(total);
    sorted_.resize(total);
    for (uint32_t i = n; i-- > 0;)
      if (cellOf_[i] != kBig) {
        const uint32_t at = --cellStart_[cellOf_[i]];
        entries_[at] = i;
        sorted_[at] = items[i];
      }

    // Crowded cells in layer and party order, with where each run of one layer
    // (and of one layer and party) ends within the cell; elsewhere the next
    // item is the end of every run, which is true if not the furthest.
    layerEnd_.resize(total);
    partyEnd_.resize(total);
    for (uint32_t q = 0; q < total; ++q) layerEnd_[q] = partyEnd_[q] = q + 1;
    for (const uint32_t c : crowded_) {
      const uint32_t lo = cellStart_[c], hi = cellStart_[c + 1];
      order_.clear();
      for (uint32_t q = lo; q < hi; ++q)
        order_.push_back({uint64_t(sorted_[q].layerBit) << 32 | sorted_[q].party, entries_[q]});
      std::sort(order_.begin(), order_.end());
      for (uint32_t q = lo; q < hi; ++q) {
        entries_[q] = order_[q - lo].second;
        sorted_[q] = items[entries_[q]];
      }
      for (uint32_t q = hi - 1; q-- > lo;) {
        if (sorted_[q + 1].layerBit != sorted_[q].layerBit) continue;
        layerEnd_[q] = layerEnd_[q + 1];
        if (sorted_[q + 1].party == sorted_[q].party) partyEnd_[q] = partyEnd_[q + 1];
      }
    }

    // Each cell meets itself, its right neighbour and the three cells above:
    // every neighbouring pair of cells once. Those are two runs of entries.
    const BroadItem* const S = sorted_.data();
    const uint32_t* const start = cellStart_.data();
    const uint32_t* const entry = entries_.data();
    const uint32_t* const layerEnd = layerEnd_.data();
    const uint32_t* const partyEnd = partyEnd_.data();
    size_t tests = 0;
    for (uint32_t p = 0; p < total; ++p) {
      const uint32_t c = cellOf_[entry[p]];
      const BroadItem A = S[p];
      const uint32_t runs[2][2] = {{p + 1, start[c + 2]}, {start[c + width - 1], start[c + width + 2]}};
      for (const auto& run : runs)
        for (uint32_t q = run[0]; q < run[1];) {
          const BroadItem& B = S[q];
          if ((A.mask & B.layerBit) == 0) { q = layerEnd[q]; continue; }
          if (A.party == B.party) { q = partyEnd[q]; continue; }
          ++tests;
          if (BoxesOverlap(A.box, B.box)) {
            const uint32_t i = entry[p], j = entry[q];
            out.push_back({std::min(i, j), std::max(i, j)});
          }
          ++q;
        }
      tests_ = tests;
      if (spent()) return false;
    }
  }

  for (size_t k = 0; k < big_.size(); ++k) {
    const uint32_t i = big_[k];
    const BroadItem& A = items[i];
    for (uint32_t j = 0; j < n; ++j) {
      if (cellOf_[j] == kBig && j <= i) continue;  // big pairs once
      if (j == i) continue;
      ++tests_;
      if (BoxesOverlap(A.box, items[j].box) && MayTouch(A, items[j])) out.push_back({std::min(i, j), std::max(i, j)});
    }
    if (spent()) return false;
  }
  return true;
}

}  // namespace nh
