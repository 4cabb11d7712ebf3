// Scan conversion at the screen's resolution: the pixel runs a polygon, a disc or any
// shape given by a test covers, a pixel counting as covered when its middle is; and a
// merger that turns runs of consecutive rows into the fewest rectangles.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "gerber/view.h"

namespace doz::gerber {

// A run of pixels in one screen row, columns first to last, both included.
using RunSink = std::function<void(int row, int first, int last)>;

// World-unit outlines (unrounded). Each outline is filled by the even-odd rule and the
// outlines are united, row by row from top to bottom.
using WorldOutline = std::vector<Vec>;
void scan_outlines(const View& view, const std::vector<WorldOutline>& outlines, const RunSink& sink);

// The rows of pixels whose middles `inside` (world coordinates) accepts, within the
// world box (x0, y0)-(x1, y1).
void scan_test(const View& view, double x0, double y0, double x1, double y1,
               const std::function<bool(double, double)>& inside, const RunSink& sink);

// The pixels whose middles lie in the world box (x0, y0)-(x1, y1), cut to the screen:
// columns c0 to c1, rows r0 to r1. False when there are none.
bool pixel_box(const View& view, double x0, double y0, double x1, double y1, int& c0, int& r0, int& c1, int& r1);

// A one-bit picture of the screen's pixels that figures are set into and cleared out
// of in order (aperture macros with exposure off, apertures with holes), read back as runs.
class PixelMask {
 public:
  PixelMask() : bits_(static_cast<std::size_t>(kColumns) * kRows, 0) {}
  void run(int row, int first, int last, bool set);
  // Hands every run of set pixels to `sink`, top to bottom, and clears the mask.
  void take(const RunSink& sink);
  bool any() const { return rows_used_ > 0; }
  // The rows between the first and the last that hold set pixels.
  int rows() const { return bottom_ >= top_ ? bottom_ - top_ + 1 : 0; }

 private:
  std::vector<std::uint8_t> bits_;
  int top_ = kRows, bottom_ = -1;
  int rows_used_ = 0;
};

// Merges runs, fed row by row from top to bottom, into rectangles: a run equal to one
// in the row above extends its rectangle. Each rectangle goes to `emit` as pixel
// corners (first column, first row, last column, last row).
class RectMerger {
 public:
  using Emit = std::function<void(int c0, int r0, int c1, int r1)>;
  explicit RectMerger(Emit emit) : emit_(std::move(emit)) {}
  ~RectMerger() { flush(); }
  void run(int row, int first, int last);
  void flush();

 private:
  struct Open {
    int c0, c1, r0, r1;
  };
  Emit emit_;
  std::vector<Open> open_;
  std::vector<Open> next_;
  int row_ = -1;
};

}  // namespace doz::gerber
