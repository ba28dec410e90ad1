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
// Pairs of A (entry ea) with the items at sorted positions lo..hi, stepping over
// runs that may not touch it.
inline void Scan(const BroadItem& A, uint32_t ea, uint32_t lo, uint32_t hi, const BroadItem* S, const uint32_t* entry,
                 const uint32_t* layerEnd, const uint32_t* partyEnd, size_t& tests, std::vector<CandidatePair>& out) {
  for (uint32_t q = lo; q < hi;) {
    const BroadItem& B = S[q];
    if ((A.mask & B.layerBit) == 0) { q = layerEnd[q]; continue; }
    if (A.party == B.party) { q = partyEnd[q]; continue; }
    ++tests;
    if (BoxesOverlap(A.box, B.box)) {
      const uint32_t j = entry[q];
      out.push_back({std::min(ea, j), std::max(ea, j)});
    }
    ++q;
  }
}
}  // namespace

bool GridBroadPhase::pairs(const std::vector<BroadItem>& items, std::vector<CandidatePair>& out, BroadBudget budget) {
  tests_ = 0;
  const uint32_t n = uint32_t(items.size());
  if (n < 2) return true;
  // Checked once per item looked at, so one item may go a little past them.
  maxOut_ = out.size() + std::min(budget.pairs, SIZE_MAX - out.size());
  maxTests_ = budget.boxTests;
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
    // A grid over every spot in the span would be mostly empty cells: then only
    // the cells that hold something are kept, in order.
    const double maxCells = 4.0 * n + 64;
    const double fx = std::floor((bx1 - bx0) / cell) + 1, fy = std::floor((by1 - by0) / cell) + 1;
    if (fx * fy > maxCells) {
      if (!sparsePairs(items, cell, bx0, by0, bx1, by1, out)) return false;
      return bigPairs(items, out);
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
      const uint32_t ea = entry[p];
      Scan(A, ea, p + 1, start[c + 2], S, entry, layerEnd, partyEnd, tests, out);
      Scan(A, ea, start[c + width - 1], start[c + width + 2], S, entry, layerEnd, partyEnd, tests, out);
      tests_ = tests;
      if (spent(out)) return false;
    }
  }
  return bigPairs(items, out);
}

bool GridBroadPhase::sparsePairs(const std::vector<BroadItem>& items, float cell, float bx0, float by0, float bx1,
                                 float by1, std::vector<CandidatePair>& out) {
  // Cell numbers below 2^31 a side, with a margin for rounding: neighbours
  // stay at most one cell apart.
  const double span = std::max(double(bx1) - bx0, double(by1) - by0);
  const double inv = 1.0 / (std::max(double(cell), span / double(1u << 30)) * 1.01);
  std::vector<SparseEntry>& list = sparse_;
  list.clear();
  const uint32_t n = uint32_t(items.size());
  for (uint32_t i = 0; i < n; ++i) {
    if (cellOf_[i] == kBig) continue;
    const BroadItem& it = items[i];
    // Column 0 stays empty, so the column left of any cell is a number too.
    const uint64_t cx = uint64_t((double(it.box.lowerBound.x) - bx0) * inv) + 1;
    const uint64_t cy = uint64_t((double(it.box.lowerBound.y) - by0) * inv);
    list.push_back({cy << 32 | cx, uint64_t(it.layerBit) << 32 | it.party, i});
  }
  std::sort(list.begin(), list.end());
  const uint32_t total = uint32_t(list.size());
  keys_.resize(total);
  entries_.resize(total);
  sorted_.resize(total);
  layerEnd_.resize(total);
  partyEnd_.resize(total);
  for (uint32_t q = 0; q < total; ++q) {
    keys_[q] = list[q].cell;
    entries_[q] = list[q].item;
    sorted_[q] = items[list[q].item];
  }
  for (uint32_t q = total; q-- > 0;) {
    layerEnd_[q] = partyEnd_[q] = q + 1;
    if (q + 1 == total || keys_[q + 1] != keys_[q] || sorted_[q + 1].layerBit != sorted_[q].layerBit) continue;
    layerEnd_[q] = layerEnd_[q + 1];
    if (sorted_[q + 1].party == sorted_[q].party) partyEnd_[q] = partyEnd_[q + 1];
  }

  const BroadItem* const S = sorted_.data();
  const uint32_t* const entry = entries_.data();
  const uint64_t* const keys = keys_.data();
  size_t tests = 0;
  for (uint32_t cs = 0; cs < total;) {
    const uint64_t k = keys[cs];
    const uint64_t cx = k & 0xFFFFFFFFu, above = (k >> 32) + 1;
    // This cell and the one to its right, then the three above: as on the grid.
    const uint32_t ce = uint32_t(std::upper_bound(keys + cs, keys + total, k) - keys);
    const uint32_t right = uint32_t(std::upper_bound(keys + ce, keys + total, k + 1) - keys);
    const uint32_t upLo = uint32_t(std::lower_bound(keys + right, keys + total, above << 32 | (cx - 1)) - keys);
    const uint32_t upHi = uint32_t(std::upper_bound(keys + upLo, keys + total, above << 32 | (cx + 1)) - keys);
    for (uint32_t p = cs; p < ce; ++p) {
      const BroadItem A = S[p];
      Scan(A, entry[p], p + 1, right, S, entry, layerEnd_.data(), partyEnd_.data(), tests, out);
      Scan(A, entry[p], upLo, upHi, S, entry, layerEnd_.data(), partyEnd_.data(), tests, out);
      tests_ = tests;
      if (spent(out)) return false;
    }
    cs = ce;
  }
  return true;
}

bool GridBroadPhase::bigPairs(const std::vector<BroadItem>& items, std::vector<CandidatePair>& out) {
  const uint32_t n = uint32_t(items.size());
  for (size_t k = 0; k < big_.size(); ++k) {
    const uint32_t i = big_[k];
    const BroadItem& A = items[i];
    for (uint32_t j = 0; j < n; ++j) {
      if (cellOf_[j] == kBig && j <= i) continue;  // big pairs once
      if (j == i) continue;
      ++tests_;
      if (BoxesOverlap(A.box, items[j].box) && MayTouch(A, items[j])) out.push_back({std::min(i, j), std::max(i, j)});
    }
    if (spent(out)) return false;
  }
  return true;
}

}  // namespace nh
