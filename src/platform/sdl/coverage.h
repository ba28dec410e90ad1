#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/bitmap.h"

namespace nh {

// Where a picture has anything in it, by square cells: a star field stretched over
// the whole screen is mostly clear, and a software rasteriser pays for every clear
// pixel it blends. A back end draws only the runs of covered cells. A cell counts as
// covered when any pixel in it or within kReach of it is not fully clear, as linear
// filtering reads that far into a neighbouring cell.
class Coverage {
 public:
  static constexpr int kReach = 2;
  Coverage() = default;
  Coverage(const Bitmap& b, int cellPx);
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  bool covered(int col, int row) const { return cells_[size_t(row) * cols_ + col] != 0; }
  // Every pixel fully opaque: drawn without blending.
  bool opaque() const { return opaque_; }
  // Fraction of cells covered (1 for an empty grid: nothing is known, all is drawn).
  float fraction() const;
  // The covered parts of the texture rectangle [x0, x1] x [y0, y1] (0..1, y down),
  // as rectangles of runs of covered cells along each row of cells.
  void forEachRun(float x0, float x1, float y0, float y1, const std::function<void(float, float, float, float)>& fn) const;

 private:
  // Cell edges in texture units (the last cell may be cut short by the picture's edge).
  float edgeX(int c) const { return std::min(1.f, float(c * cell_) / float(w_)); }
  float edgeY(int r) const { return std::min(1.f, float(r * cell_) / float(h_)); }
  int cols_ = 0, rows_ = 0, cell_ = 1, w_ = 1, h_ = 1;
  std::vector<uint8_t> cells_;
  bool opaque_ = false;
};

}  // namespace nh
