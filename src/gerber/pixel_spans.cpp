// Scan conversion of outlines, discs and tested shapes into pixel runs, the pixel mask
// that combines them, and the merging of runs into rectangles.
#include "gerber/pixel_spans.h"

#include <algorithm>
#include <cmath>

namespace doz::gerber {

namespace {

// The columns whose middles lie in [xa, xb] (world), cut to the screen.
bool columns_of(const View& view, double xa, double xb, int& first, int& last) {
  // off is the world x of column 0's middle. With zoom 4 and xmin 0 it is 1.5, so [2, 10] gives f
  // = ceil(0.125) = 1 and l = floor(2.125) = 2: columns 1 and 2, whose middles are 5.5 and 9.5.
  const double z = view.zoom, off = view.xmin + (z - 1) / 2.0;
  const double f = std::ceil((xa - off) / z), l = std::floor((xb - off) / z);
  // Written as a negation so that NaN is refused too; the doubles are cut to the screen before the
  // cast because a far-off edge may not fit an int.
  if (!(f <= l) || l < 0 || f > kColumns - 1) return false;
  first = static_cast<int>(std::max(f, 0.0));
  last = static_cast<int>(std::min(l, static_cast<double>(kColumns - 1)));
  return first <= last;
}

// The rows whose middles lie in [ya, yb] (world), cut to the screen.
bool rows_of(const View& view, double ya, double yb, int& first, int& last) {
  const double z = view.zoom, off = view.ymin + (z - 1) / 2.0;
  const double f = std::ceil((ya - off) / z), l = std::floor((yb - off) / z);
  if (!(f <= l) || l < 0 || f > kRows - 1) return false;
  first = static_cast<int>(std::max(f, 0.0));
  last = static_cast<int>(std::min(l, static_cast<double>(kRows - 1)));
  return first <= last;
}

}  // namespace

bool pixel_box(const View& view, double x0, double y0, double x1, double y1, int& c0, int& r0, int& c1, int& r1) {
  // Rows are tested first, so on false r0 and r1 may already be changed while c0 and c1 are not.
  return rows_of(view, y0, y1, r0, r1) && columns_of(view, x0, x1, c0, c1);
}

void scan_outlines(const View& view, const std::vector<WorldOutline>& outlines, const RunSink& sink) {
  double y0 = 1e300, y1 = -1e300;
  for (const auto& o : outlines)
    for (const auto& p : o) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  int first = 0, last = -1;
  if (!rows_of(view, y0, y1, first, last)) return;
  std::vector<double> crossings;
  std::vector<std::pair<double, double>> spans;
  for (int row = first; row <= last; ++row) {
    const double y = view.row_middle(row);
    spans.clear();
    for (const auto& o : outlines) {
      crossings.clear();
      const std::size_t n = o.size();
      for (std::size_t k = 0; k < n; ++k) {
        const Vec& a = o[k];
        const Vec& b = o[(k + 1) % n];
        // Half-open in y, so a vertex on the row counts once.
        if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
          crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
      std::sort(crossings.begin(), crossings.end());
      // Each outline is paired up on its own, so overlapping outlines add up and do not cancel as
      // they would under one even-odd count.
      for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) spans.emplace_back(crossings[k], crossings[k + 1]);
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t k = 0; k < spans.size();) {
      // Overlapping or touching spans join first, [1, 5] and [3, 8] into [1, 8], so the sink gets
      // no pixel twice.
      double a = spans[k].first, b = spans[k].second;
      std::size_t m = k + 1;
      while (m < spans.size() && spans[m].first <= b) b = std::max(b, spans[m++].second);
      int c0 = 0, c1 = 0;
      if (columns_of(view, a, b, c0, c1)) sink(row, c0, c1);
      k = m;
    }
  }
}

void scan_test(const View& view, double x0, double y0, double x1, double y1,
               const std::function<bool(double, double)>& inside, const RunSink& sink) {
  int r0 = 0, r1 = -1, c0 = 0, c1 = -1;
  if (!rows_of(view, y0, y1, r0, r1) || !columns_of(view, x0, x1, c0, c1)) return;
  for (int row = r0; row <= r1; ++row) {
    const double y = view.row_middle(row);
    int start = -1;
    for (int c = c0; c <= c1; ++c) {
      const bool in = inside(view.column_middle(c), y);
      if (in && start < 0) start = c;
      if (!in && start >= 0) sink(row, start, c - 1), start = -1;
    }
    if (start >= 0) sink(row, start, c1);
  }
}

void PixelMask::run(int row, int first, int last, bool set) {
  if (row < 0 || row >= kRows) return;
  first = std::max(first, 0), last = std::min(last, kColumns - 1);
  if (first > last) return;
  std::fill(bits_.begin() + row * kColumns + first, bits_.begin() + row * kColumns + last + 1, set ? 1 : 0);
  // Clearing leaves the range alone, so top_ to bottom_ bounds the set pixels but may include rows
  // emptied since.
  if (set) {
    top_ = std::min(top_, row), bottom_ = std::max(bottom_, row);
    rows_used_ = 1;
  }
}

void PixelMask::take(const RunSink& sink) {
  for (int row = top_; row <= bottom_; ++row) {
    std::uint8_t* p = bits_.data() + row * kColumns;
    int start = -1;
    for (int c = 0; c < kColumns; ++c) {
      if (p[c] && start < 0) start = c;
      if (!p[c] && start >= 0) sink(row, start, c - 1), start = -1;
      // Wiping while reading is enough, as no pixel outside top_ to bottom_ has been set since the
      // last take.
      p[c] = 0;
    }
    if (start >= 0) sink(row, start, kColumns - 1);
  }
  top_ = kRows, bottom_ = -1, rows_used_ = 0;
}

void RectMerger::run(int row, int first, int last) {
  // open_ holds the rectangles that reach the row above and are not yet extended, next_ those that
  // reach the current row. Rows must come in ascending order.
  if (row != row_) {
    // Rectangles the new row did not extend are finished.
    for (const Open& o : open_) emit_(o.c0, o.r0, o.c1, o.r1);
    open_.swap(next_);
    next_.clear();
    // After a skipped row nothing can be extended, so the rectangles just moved into open_ end as
    // well.
    if (row != row_ + 1) {
      for (const Open& o : open_) emit_(o.c0, o.r0, o.c1, o.r1);
      open_.clear();
    }
    row_ = row;
  }
  for (std::size_t k = 0; k < open_.size(); ++k)
    if (open_[k].c0 == first && open_[k].c1 == last) {
      Open o = open_[k];
      o.r1 = row;
      next_.push_back(o);
      // Taken out so that the next row change doesn't emit it as finished, nor a second equal run
      // extend it again.
      open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
  next_.push_back({first, last, row, row});
}

void RectMerger::flush() {
  // Both lists may hold unfinished rectangles. The destructor calls this too, so whatever emit_
  // refers to must outlive the merger.
  for (const Open& o : open_) emit_(o.c0, o.r0, o.c1, o.r1);
  for (const Open& o : next_) emit_(o.c0, o.r0, o.c1, o.r1);
  open_.clear();
  next_.clear();
  row_ = -1;
}

}  // namespace doz::gerber
