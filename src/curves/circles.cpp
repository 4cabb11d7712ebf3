// obround, obround_rel and plot_points: outline circles and obrounds traced point by
// point with the midpoint recurrence, filled ones handed to filled_circle and
// thick_segment, and point lists read from host memory.
#include <doz/curves/circles.h>

#include <cstdint>

#include <doz/curves/thick_segments.h>
#include <doz/lines/world_lines.h>
#include <doz/raster/write_mode.h>
#include "curves/arith.h"
#include "curves/circle_step.h"
#include "curves/filled_circle.h"
#include "raster/blitter.h"
#include "raster/frame_buffer.h"
#include "raster/mode_choice.h"
#include "raster/pixels.h"
#include "state/mapping.h"

namespace doz::curves {

namespace {

// The outline of a figure wholly inside the window and on the screen at zoom 1: the
// recurrence of trace_outline, each octant point's eight images (those of
// plot_eight_way) handed straight to the blitter under the combining step Op. (column,
// row) is the centre's pixel; the four rows of a step are looked up once.
template <class Op>
void trace_on_screen(Driver& d, ObroundShape shape, std::int32_t straight, std::int32_t column,
                     std::int32_t row, std::int32_t r) {
  const std::int32_t wide = shape == ObroundShape::Wide ? straight : 0;
  const std::int32_t tall = shape == ObroundShape::Tall ? straight : 0;
  const std::int32_t right = column + wide;  // centres of the right and left halves
  const std::int32_t left = column - wide;
  const std::int32_t lower = row + tall;  // and of the lower and upper halves
  const std::int32_t upper = row - tall;
  const raster::Blitter<Op> b(d);
  auto eight = [&](std::int32_t px, std::int32_t py) {
    const raster::Row<Op> below_y = b.row(lower + py);
    const raster::Row<Op> below_x = b.row(lower + px);
    const raster::Row<Op> above_x = b.row(upper - px);
    const raster::Row<Op> above_y = b.row(upper - py);
    below_y.pixel(right + px);  // (X, Y)
    below_x.pixel(right + py);  // (Y, X)
    above_x.pixel(right + py);  // (Y, -X)
    above_x.pixel(left - py);   // (-Y, -X)
    below_x.pixel(left - py);   // (-Y, X)
    above_y.pixel(right + px);  // (X, -Y)
    above_y.pixel(left - px);   // (-X, -Y)
    below_y.pixel(left - px);   // (-X, Y)
  };
  for_each_octant_point(r, eight);
}

// The images (+-Y, +-X) of the octant point at step x: rows x below and above the
// centres, in columns `on_right` and `on_left`.
template <class Op>
[[gnu::always_inline]] inline void steep_images(raster::RowsAbout<Op> down, raster::RowsAbout<Op> up, std::int32_t x,
                                                std::int32_t on_right, std::int32_t on_left) {
  const raster::Row<Op> below = down.at(x);
  const raster::Row<Op> above = up.at(-x);
  below.pixel(on_right);  // (Y, X)
  above.pixel(on_right);  // (Y, -X)
  above.pixel(on_left);   // (-Y, -X)
  below.pixel(on_left);   // (-Y, X)
}

// trace_on_screen's pixels written a row at a time, on the host. The images whose row
// moves with every step, (+-Y, +-X), are one pixel a row, written as the recurrence
// walks; those whose row stays while x steps, (+-X, +-Y), are a run of pixels a row,
// written afterwards from each row's last x, each run of each of the four images as one
// word. So the walk holds no branch but its end's, and y's fall is worked out by masks:
// when the runs were written as the walk left each row, the fall's branch, mispredicted
// where the rows' lengths vary, cost more than the writes it saved. Without that branch
// the walk's time follows its instructions, so it keeps few values, each moved as y
// falls rather than worked out again at each step. Every pixel is
// combined as often as trace_on_screen combines it (twice where two images meet), so
// XOR leaves the same parity. On the screen r <= 173 (2r + 1 rows of 348): a run is at
// most ceil(sqrt(r)) pixels (the first row's is the longest) and fits a word from its
// first byte, and the runs' rows, about r - r / sqrt(2), are fewer than kMaxRows.
template <class Op>
void trace_rows_on_screen(Driver& d, ObroundShape shape, std::int32_t straight, std::int32_t column,
                          std::int32_t row, std::int32_t r) {
  const std::int32_t wide = shape == ObroundShape::Wide ? straight : 0;
  const std::int32_t tall = shape == ObroundShape::Tall ? straight : 0;
  const std::int32_t right = column + wide;
  const std::int32_t left = column - wide;
  const std::int32_t lower = row + tall;
  const std::int32_t upper = row - tall;
  const raster::Blitter<Op> b(d);
  const raster::RowsAbout<Op> down = b.rows_about(lower), up = b.rows_about(upper);
  // The walk of for_each_octant_point. Row k of the runs is y = r - k, and k is the
  // number of falls so far; last[k] ends as the row's last x. The steep images' columns,
  // right + y and left - y, and the place of the row's last x follow y's falls.
  constexpr int kMaxRows = 128;
  std::int16_t last[kMaxRows];
  std::int16_t* row_end = last;
  std::int32_t on_right = right + r, on_left = left - r;
  CircleStep c(r);
  std::intptr_t fell;
  for (;;) {
    steep_images(down, up, c.x, on_right, on_left);
    *row_end = static_cast<std::int16_t>(c.x);
    const std::int32_t y = c.y;
    c.next_by_masks();
    fell = y - c.y;
    on_right -= static_cast<std::int32_t>(fell);
    on_left += static_cast<std::int32_t>(fell);
    row_end += fell;
    if (c.x >= c.y) break;
  }
  if (c.x == c.y) {  // x = y: its images once more
    steep_images(down, up, c.x, on_right, on_left);
    *row_end = static_cast<std::int16_t>(c.x);
  } else {
    row_end -= fell;  // the last point was the one before
  }
  const std::int32_t rows = static_cast<std::int32_t>(row_end - last) + 1;
  // The runs from the top and bottom rows in: row k of the runs is rows r - k below and
  // above the centres.
  const raster::RowsAbout<Op> bottom = b.rows_about(lower + r), top = b.rows_about(upper - r);
  std::int32_t first = 0;
  for (std::int32_t k = 0; k < rows; ++k) {
    const std::int32_t end = last[k];
    const std::uint32_t run = raster::Row<Op>::word_run(end - first);
    const raster::Row<Op> below = bottom.at(-k);
    const raster::Row<Op> above = top.at(k);
    below.word_span(right + first, run);  // (X, Y)
    above.word_span(right + first, run);  // (X, -Y)
    above.word_span(left - end, run);     // (-X, -Y)
    below.word_span(left - end, run);     // (-X, Y)
    first = end + 1;
  }
}

// The midpoint recurrence of the outline, one plot_eight_way per octant step. Like the
// filled circle's, it runs in 32 bits so that large radii keep their shape.
void trace_outline(Driver& d, ObroundShape shape, std::int16_t straight, std::int32_t r) {
  raster::select_frame_buffer(d);
  for_each_octant_point(r, [&](std::int32_t px, std::int32_t py) {
    plot_eight_way(d, shape, straight, static_cast<std::int16_t>(px), static_cast<std::int16_t>(py));
  });
}

}  // namespace

void plot_offset_point(Driver& d, std::int16_t ox, std::int16_t oy) {
  const state::ClipWindow& w = d.state.window;
  const std::int16_t x = wrap16(d.state.current.x + ox);
  const std::int16_t y = wrap16(d.state.current.y + oy);
  if (x > w.xmax || y > w.ymax || x < w.xmin || y < w.ymin) return;
  const std::int32_t column =
      state::zoom_map(d, static_cast<std::uint16_t>(x - w.xmin)) + std::int32_t{d.state.offset.x};
  const std::int32_t row =
      state::zoom_map(d, static_cast<std::uint16_t>(y - w.ymin)) + std::int32_t{d.state.offset.y};
  if (!raster::on_screen(column, row)) return;
  raster::plot_pixel_fast(d, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
}

void plot_eight_way(Driver& d, ObroundShape shape, std::int16_t straight, std::int16_t px,
                    std::int16_t py) {
  // Images 1 to 8: (X, Y), (Y, X), (Y, -X), (-Y, -X), (-Y, X), (X, -Y), (-X, -Y), (-X, Y).
  std::int32_t ix[8] = {px, py, py, -py, -py, px, -px, -px};
  std::int32_t iy[8] = {py, px, -px, -px, px, -py, -py, py};
  if (shape == ObroundShape::Wide) {
    // Images with a positive x part go to the right half circle, the others to the left.
    constexpr std::int32_t kSide[8] = {1, 1, 1, -1, -1, 1, -1, -1};
    for (int i = 0; i < 8; ++i) ix[i] += kSide[i] * straight;
  } else if (shape == ObroundShape::Tall) {
    constexpr std::int32_t kSide[8] = {1, 1, -1, -1, 1, -1, -1, 1};
    for (int i = 0; i < 8; ++i) iy[i] += kSide[i] * straight;
  }
  for (int i = 0; i < 8; ++i) plot_offset_point(d, wrap16(ix[i]), wrap16(iy[i]));
}

void obround(Driver& d, std::int16_t x, std::int16_t y, std::int16_t a, std::int16_t b,
             std::uint16_t filled) {
  d.state.current = {x, y};
  const state::ClipWindow& w = d.state.window;
  if (wrap16(x - a) > w.xmax || wrap16(x + a) < w.xmin || wrap16(y - b) > w.ymax ||
      wrap16(y + b) < w.ymin)
    return;
  // Half sizes are meant to lie in 0 ... 32767; a negative one draws nothing.
  if (a <= 0 || b <= 0) return;
  const ObroundShape shape = a == b ? ObroundShape::Circle : (a > b ? ObroundShape::Wide : ObroundShape::Tall);
  const std::int16_t r = a < b ? a : b;
  const std::int16_t straight = wrap16((a < b ? b : a) - r);

  if ((filled & 0xFF) != 0) {
    // 2r + 1 is passed in 32 bits: for r of 16384 or more it does not fit a width word.
    switch (shape) {
      case ObroundShape::Circle:
        filled_circle(d, x, y, r);
        break;
      case ObroundShape::Wide:
        thick_segment_odd(d, wrap16(x - straight), y, wrap16(x + straight), y, 2 * std::int32_t{r} + 1,
                          SegmentStyle::Rounded);
        break;
      case ObroundShape::Tall:
        thick_segment_odd(d, x, wrap16(y - straight), x, wrap16(y + straight), 2 * std::int32_t{r} + 1,
                          SegmentStyle::Rounded);
        break;
    }
    return;
  }

  if (shape == ObroundShape::Wide) {
    lines::line(d, wrap16(x - straight), wrap16(y + r), wrap16(x + straight), wrap16(y + r));
    lines::line(d, wrap16(x - straight), wrap16(y - r), wrap16(x + straight), wrap16(y - r));
  } else if (shape == ObroundShape::Tall) {
    lines::line(d, wrap16(x + r), wrap16(y - straight), wrap16(x + r), wrap16(y + straight));
    lines::line(d, wrap16(x - r), wrap16(y - straight), wrap16(x - r), wrap16(y + straight));
  }
  d.state.current = {x, y};
  // Wholly inside the window (half sizes a along x, b along y) and, at zoom 1, on the
  // screen: no image needs its own tests.
  const std::int32_t column = std::int32_t{x} - w.xmin + d.state.offset.x;
  const std::int32_t row = std::int32_t{y} - w.ymin + d.state.offset.y;
  const bool on_screen = d.state.zoom == 1 && std::int32_t{x} - a >= w.xmin && std::int32_t{x} + a <= w.xmax &&
                         std::int32_t{y} - b >= w.ymin && std::int32_t{y} + b <= w.ymax && column - a >= 0 &&
                         column + a <= raster::kLastColumn && row - b >= 0 && row + b <= raster::kLastRow;
  if (!on_screen) return trace_outline(d, shape, straight, r);
  // The real image has room for the direct form in OR mode only.
  raster::with_write_mode_or<platform::kRoomForFastPaths>(
      d,
      [&](auto op) {
        if constexpr (platform::kRoomForFastPaths) trace_rows_on_screen<decltype(op)>(d, shape, straight, column, row, r);
        else trace_on_screen<decltype(op)>(d, shape, straight, column, row, r);
      },
      [&] { trace_outline(d, shape, straight, r); });
}

void obround_rel(Driver& d, std::int16_t dx, std::int16_t dy, std::int16_t a, std::int16_t b,
                 std::uint16_t filled) {
  obround(d, wrap16(d.state.current.x + dx), wrap16(d.state.current.y + dy), a, b, filled);
}

void plot_points(Driver& d, std::int16_t n, platform::Far points) {
  const state::Point remembered = d.state.current;
  const platform::Memory& memory = d.pc->memory();
  d.state.current = {static_cast<std::int16_t>(memory.read16(points)),
                     static_cast<std::int16_t>(memory.read16(points.plus(2)))};
  raster::select_frame_buffer(d);
  plot_offset_point(d, 0, 0);
  // Pair k lies 4k bytes on; the offset wraps within the list's segment, as a
  // real-mode pointer does, so a list running past the segment's end reads on from
  // its start and never outside the 1 MiB.
  for (std::int32_t k = 1; k < n; ++k) {
    const platform::Far pair = points.plus(static_cast<std::uint16_t>(4 * k));
    const auto ox = static_cast<std::int16_t>(memory.read16(pair));
    const auto oy = static_cast<std::int16_t>(memory.read16(pair.plus(2)));
    if (ox == 0 && oy == 0) break;
    plot_offset_point(d, ox, oy);
  }
  d.state.current = remembered;
}

}  // namespace doz::curves
