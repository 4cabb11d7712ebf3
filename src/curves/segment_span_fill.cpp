// The span fill of general-direction thick segments. The corners are mapped to pixels
// first and the edges walked in screen pixels, so that at every zoom factor each pixel
// row is written once, from the leftmost to the rightmost pixel of the outline in that
// row (above zoom 1 with rounded ends, on to an end disc's span it would miss by a
// gap). At zoom 1 this is the walk in world units moved by the mapping, and the table
// is left holding each row's least and greatest world x.
#include "curves/segment_span_fill.h"

#include <cstring>
#include <type_traits>

#include <doz/data/line_mode.h>
#include "curves/arith.h"
#include "curves/disc_rows.h"
#include "curves/filled_circle.h"
#include "curves/zoom.h"
#include "lines/clip_line.h"
#include "lines/midpoint.h"
#include "lines/screen_line.h"
#include "lines/world_segment.h"
#include "raster/frame_buffer.h"
#include "raster/blitter.h"
#include "raster/mode_choice.h"
#include "state/mapping.h"

namespace doz::curves {

namespace {

// The move along one axis that brings the window's range lo to hi and the ends a and b
// all within 16 bits; kNoShift when together they span more than 65,536 units.
constexpr std::int32_t kNoShift = 0x40000000;
[[gnu::noinline]] std::int32_t inward_shift(std::int32_t a, std::int32_t b, std::int32_t lo, std::int32_t hi) {
  lo = min32(lo, min32(a, b));
  hi = max32(hi, max32(a, b));
  if (hi - lo > 0xFFFF) return kNoShift;
  return lo < -0x8000 ? -0x8000 - lo : hi > 0x7FFF ? 0x7FFF - hi : 0;
}

// v / ZoomFactor for a world offset from the window's corner, rounding down; inside the
// window exactly the mapping's quotient (the ZoomTable where it reaches).
[[gnu::noinline]] std::int32_t map_offset(const Driver& d, std::int32_t v) {
  if (v >= 0 && v <= 0xFFFF) return state::zoom_map(d, static_cast<std::uint16_t>(v));
  return floor_div(v, effective_zoom(d));
}

// At zoom factors other than 1 an outline edge that leaves the window is drawn from
// its clipped ends, whose pixel walk can stray one pixel from the walk between the
// mapped corners. Recording that walk too keeps every outline pixel inside the fill.
void record_clipped_edge(Driver& d, SpanTable& t, std::int32_t base, const WidePoint& p, const WidePoint& q) {
  if (p.x == q.x || p.y == q.y) return;  // clamped, not clipped: a part of the walk
  const state::ClipWindow& w = d.state.window;
  auto inside = [&w](const WidePoint& e) { return e.x >= w.xmin && e.x <= w.xmax && e.y >= w.ymin && e.y <= w.ymax; };
  if (inside(p) && inside(q)) return;  // not clipped: the walk between the corners
  state::Point p1;
  state::Point p2;
  if (!visible_part_wide(w, p, q, p1, p2)) return;
  PixelPoint a = map_corner(d, {p1.x, p1.y});
  PixelPoint b = map_corner(d, {p2.x, p2.y});
  a.column -= base;
  b.column -= base;
  scan_edge(t, a, b);
}

// Widens the body's record of screen row `row` to reach the span of columns a to b (in
// either order) when a gap lies between them. Row and columns are 16-bit values, as the
// mapping gives them. The table's rows all fit 16 bits, so a row is its own place; the
// base column need not, but the body lies near the span, so the columns' 16-bit
// differences from it are their places.
void meet_span(SpanTable& t, std::int32_t base, std::int32_t row, std::int32_t a, std::int32_t b) {
  const std::int32_t i = wrap16(row) - t.first_row;
  if (i < 0 || i >= t.count) return;
  std::int16_t body_left;
  std::int16_t body_right;
  if (!span_of(t, i, body_left, body_right)) return;  // no body in this row
  const std::int32_t ra = wrap16(a - base);
  const std::int32_t rb = wrap16(b - base);
  const std::int32_t left = min32(ra, rb);
  const std::int32_t right = max32(ra, rb);
  if (right < body_left - 1) record_span_point(t, right + 1, t.first_row + i);
  if (left > body_right + 1) record_span_point(t, left - 1, t.first_row + i);
}

// At zoom factors above 1 an end disc has a radius of whole pixels, r / ZoomFactor, and
// can fall short of the body's end by a pixel in some rows. Every body row is widened to
// meet the disc's span in it, the span taken as filled_circle draws it (clipped to the
// window, then mapped), so that body and disc leave no gap between them.
void meet_disc(const Driver& d, SpanTable& t, std::int32_t base, state::Point centre, std::int32_t radius) {
  const state::ClipWindow& w = d.state.window;
  // A disc wholly inside the window and mapped exactly has its spans at the centre's
  // pixel moved by p rows and q columns, as filled_circle draws them; the spans of
  // others are clipped and mapped one by one.
  const DiscPlace place = place_disc(d, centre.x, centre.y, static_cast<std::int16_t>(radius));
  const std::int32_t z = place.z;
  auto row_pair = [&](std::int32_t p, std::int32_t q) {
    for (std::int32_t side = -1; side <= 1; side += 2) {
      if (place.exact) {
        meet_span(t, base, place.row + side * p, place.column - q, place.column + q);
        continue;
      }
      const std::int16_t world_row = wrap16(centre.y + side * p * z);
      if (world_row < w.ymin || world_row > w.ymax) continue;
      std::int32_t left;
      std::int32_t right;
      if (!disc_span_columns(d, centre.x, q, z, left, right)) continue;
      meet_span(t, base, state::map_row(d, world_row), left, right);
    }
  };
  if constexpr (platform::kRoomForFastPaths) {
    // The exact case on its own, each row pair in line (the image keeps one copy).
    if (place.exact) {
      for_each_row_pair(place.rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
        meet_span(t, base, place.row - p, place.column - q, place.column + q);
        meet_span(t, base, place.row + p, place.column - q, place.column + q);
      });
      return;
    }
  }
  // The recurrence of filled_circle, one row pair per span pair it draws.
  for_each_row_pair(place.rp, row_pair);
}

// A record's columns left to right, relative to `base`, as screen columns l to r cut to
// the screen: false where none is on it. Columns are 16-bit values, as the mapping adds
// the screen offset: a span lies where its columns fall modulo 65,536.
[[gnu::always_inline]] inline bool screen_columns(std::int16_t left, std::int16_t right, std::int32_t base,
                                                  std::int32_t& l, std::int32_t& r) {
  l = (left + base) & 0xFFFF;
  r = l + (right - left);
  if (l > raster::kLastColumn) {
    if (r < 0x10000) return false;  // wholly beyond column 719
    l = 0;
    r -= 0x10000;
  }
  if (r > raster::kLastColumn) r = raster::kLastColumn;
  return true;
}

// A row's span on the screen; on the host under OR a narrow one as one word
// (Row::short_span).
template <class Op>
[[gnu::always_inline]] inline void draw_span(const raster::Blitter<Op>& b, std::int32_t row, std::int32_t lo,
                                             std::int32_t hi) {
  if constexpr (platform::kRoomForFastPaths && std::is_same_v<Op, raster::OrOp>) {
    b.row(row).short_span(lo, hi);
  } else {
    b.row(row).span(lo, hi);
  }
}

// Records first to last of the table, their columns relative to `base`: each record
// with something recorded is rewritten as its values plus `rebase` (world x at zoom 1),
// and each on the screen, cut to the screen's columns, handed to span(left, right,
// row): on one of the screen's rows, within its columns, so the span needs no tests.
// With an offset near 32,767 the columns beyond 65,535 come round onto the screen, as
// the window's lines and discs do.
template <class Span>
[[gnu::always_inline]] inline void draw_rows(SpanTable& table, std::int32_t first, std::int32_t last,
                                             std::int32_t base, std::int32_t rebase, Span&& span) {
  SpanTable t = table;  // held in registers through the stores to the records, as in scan_edge
  for (std::int32_t i = first; i <= last; ++i) {
    std::int16_t left;
    std::int16_t right;
    if (!span_of(t, i, left, right)) continue;
    rebase_span(t, i, left, right, rebase);
    const std::int32_t row = t.first_row + i;
    if (static_cast<std::uint32_t>(row) > raster::kLastRow) continue;
    std::int32_t l;
    std::int32_t r;
    if (!screen_columns(left, right, base, l, r)) continue;
    span(static_cast<std::int16_t>(l), static_cast<std::int16_t>(r), row);
  }
}

// The same rows handed straight to the blitter under Op: one choice of the write mode
// per figure instead of a call per row, and each record read and rewritten as one
// host word pair (little-endian, as in the WorkBuffer). A template on the byte type,
// so that the image's build, whose block bytes std::memcpy cannot take, leaves it out.
template <class Op, class Byte>
void draw_rows(const Driver& d, Byte* records, std::int32_t first_row, std::int32_t first, std::int32_t last,
               std::int32_t base, std::int32_t rebase) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
  const raster::Blitter<Op> b(d);
  Byte* record = records + 4 * first;
  for (std::int32_t row = first_row + first; row <= first_row + last; ++row, record += 4) {
    std::int16_t v[2];
    std::memcpy(v, record, 4);
    const std::int16_t left = v[0];
    const std::int16_t right = v[1];
    if (left > right) continue;
    v[0] = static_cast<std::int16_t>(left + rebase);
    v[1] = static_cast<std::int16_t>(right + rebase);
    std::memcpy(record, v, 4);
    if (static_cast<std::uint32_t>(row) > raster::kLastRow) continue;
    std::int32_t l;
    std::int32_t r;
    if (!screen_columns(left, right, base, l, r)) continue;
    draw_span(b, row, l, r);
  }
}

// Every row from p to q has a record and every column fits 16 bits: the walk needs
// neither the row test nor the clamp of record_span_point.
[[maybe_unused]] bool walk_within(const SpanTable& t, PixelPoint p, PixelPoint q) {
  return min32(p.row, q.row) >= t.first_row && max32(p.row, q.row) < t.first_row + t.count &&
         min32(p.column, q.column) >= -0x8000 && max32(p.column, q.column) <= 0x7FFF;
}

// Widens one record to include columns lo to hi (lo <= hi): both words read and
// written at once, as the host lays them out (little-endian, as in the WorkBuffer). A
// template, so that the image's build, whose block bytes std::memcpy cannot take, leaves
// it out.
template <class Byte>
[[gnu::always_inline]] inline void widen_record(Byte* record, std::int32_t lo, std::int32_t hi) {
  const auto l = static_cast<std::int16_t>(lo);
  const auto r = static_cast<std::int16_t>(hi);
  if constexpr (platform::kRoomForFastPaths) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    std::int16_t v[2];
    std::memcpy(v, record, 4);
    v[0] = l < v[0] ? l : v[0];
    v[1] = r > v[1] ? r : v[1];
    std::memcpy(record, v, 4);
  } else {
    if (l < load16(record)) store16(record, l);
    if (r > load16(record + 2)) store16(record + 2, r);
  }
}

// scan_edge's walk for an edge that walk_within accepts, the record of the row in hand
// reached by steps of one record: the same pixels, recorded into the same rows. An
// x-major walk's pixels in one row form a run, whose two ends widen the record as every
// pixel of it would.
template <class Byte>
[[maybe_unused]] void walk_unchecked(Byte* records, std::int32_t first_row, PixelPoint p, PixelPoint q) {
  const std::int32_t adx = abs32(q.column - p.column);
  const std::int32_t ady = abs32(q.row - p.row);
  if (adx == ady) {
    const PixelPoint s = p.row <= q.row ? p : q;
    const std::int32_t step = (q.column - p.column) == (q.row - p.row) ? 1 : -1;
    Byte* record = records + 4 * (s.row - first_row);
    for (std::int32_t i = 0; i <= ady; ++i, record += 4) widen_record(record, s.column + i * step, s.column + i * step);
    return;
  }
  if (adx > ady) {
    const PixelPoint s = q.column < p.column ? q : p;
    const PixelPoint f = q.column < p.column ? p : q;
    const std::int32_t step = s.row <= f.row ? 4 : -4;  // [bytes]: one record
    Byte* record = records + 4 * (s.row - first_row);
    if (ady == 0) {
      widen_record(record, s.column, f.column);
      return;
    }
    // The stepper's runs found a row at a time. At a row's first pixel, with e the
    // negated decision, the walk stays in the row for k = floor(e / 2m) + 1 more
    // pixels (the decision rises by 2m a step until it is above 0). Writing e as
    // (k - 1) * 2m + b, the next row's e is b + 2n - 4m: its k is n / m - 1, one more
    // where b + 2 (n mod m) reaches 2m, and its b what is left. One division per edge.
    const lines::MidpointStep walk(adx, ady);
    const std::int32_t straight = walk.straight;  // 2m
    const std::int32_t whole = adx / ady;
    const std::int32_t rest = 2 * (adx % ady);
    const std::int32_t e = -walk.decision;
    std::int32_t k = floor_div(e, straight) + 1;
    std::int32_t b = e - (k - 1) * straight;
    for (std::int32_t column = s.column;;) {
      const std::int32_t end = column + k;
      if (end >= f.column) {
        widen_record(record, column, f.column);
        return;
      }
      widen_record(record, column, end);
      column = end + 1;
      record += step;
      b += rest;
      const std::int32_t carry = b >= straight ? 1 : 0;
      b -= carry * straight;
      k = whole - 1 + carry;
    }
  }
  const PixelPoint s = q.row < p.row ? q : p;
  const PixelPoint f = q.row < p.row ? p : q;
  const std::int32_t step = s.column <= f.column ? 1 : -1;
  lines::MidpointStep walk(ady, adx);
  std::int32_t column = s.column;
  Byte* record = records + 4 * (s.row - first_row);
  for (std::int32_t n = 0;; ++n, record += 4) {
    widen_record(record, column, column);
    if (n >= ady) return;
    if (walk.next()) column += step;
  }
}

// The long sides of a parallelogram row by row, in the order scan_edge walks them:
// run(side, lo, hi) gives the columns of the side's pixels in the row in hand and moves
// it on to the next row; run_last the same for a row that may be the side's last. The
// two sides are parallel, so they share their slope. An x-major side (ShallowSlope),
// walked from its left end, has a run in each row, found from the stepper's decision as
// in walk_unchecked; a y-major one (SteepSlope), walked from its upper end, a pixel.
struct ShallowSlope {
  struct Side {
    std::int32_t end;   // the last column of the row before (for the first row, one before it)
    std::int32_t k;     // pixels after the first in the row in hand
    std::int32_t b;     // what is left of the negated decision, below 2m
    std::int32_t last;  // the side's last column
  };
  std::int32_t straight;        // 2m
  std::int32_t whole_less_one;  // n / m - 1
  std::int32_t rest;            // 2 (n mod m)

  // adx > ady >= 1.
  ShallowSlope(std::int32_t adx, std::int32_t ady)
      : straight(2 * ady), whole_less_one(adx / ady - 1), rest(2 * (adx % ady)) {}
  // From the left end s to f.
  Side side(PixelPoint s, PixelPoint f, std::int32_t adx, std::int32_t ady) const {
    const lines::MidpointStep walk(adx, ady);
    const std::int32_t e = -walk.decision;
    const std::int32_t k = floor_div(e, straight) + 1;
    return {s.column - 1, k, e - (k - 1) * straight, f.column};
  }
  [[gnu::always_inline]] void run(Side& s, std::int32_t& lo, std::int32_t& hi) const {
    lo = s.end + 1;
    s.end = lo + s.k;
    hi = s.end;
    s.b += rest;
    const std::int32_t carry = s.b >= straight ? 1 : 0;
    if (carry != 0) s.b -= straight;
    s.k = whole_less_one + carry;
  }
  [[gnu::always_inline]] void run_last(Side& s, std::int32_t& lo, std::int32_t& hi) const {
    run(s, lo, hi);
    hi = min32(hi, s.last);  // the last row's run ends at the side's end
  }

  // A side past its first row in the form the inner rows walk it: the remainder held
  // back a row, so that each row's run follows from the carry found at its start and
  // the pixels after its first need no register of their own. The same runs.
  struct Held {
    std::int32_t end;
    std::int32_t b;  // the remainder before the step that gave the row in hand its k
    std::int32_t last;
  };
  [[gnu::always_inline]] Held hold(const Side& s) const {
    return {s.end, s.b - rest + (s.k - whole_less_one) * straight, s.last};
  }
  [[gnu::always_inline]] Side release(const Held& h) const {
    Side s{h.end, whole_less_one, h.b + rest, h.last};
    if (s.b >= straight) {
      s.b -= straight;
      ++s.k;
    }
    return s;
  }
  [[gnu::always_inline]] void run_held(Held& h, std::int32_t& lo, std::int32_t& hi) const {
    h.b += rest;
    const std::int32_t carry = h.b >= straight ? 1 : 0;
    if (carry != 0) h.b -= straight;
    lo = h.end + 1;
    h.end += whole_less_one + 1 + carry;
    hi = h.end;
  }
};

struct SteepSlope {
  struct Side {
    lines::MidpointStep walk;
    std::int32_t column;
  };
  std::int32_t step;  // the column's move at a minor step, the same for both sides

  SteepSlope(PixelPoint s, PixelPoint f) : step(s.column <= f.column ? 1 : -1) {}
  // From the upper end s, ady > adx.
  Side side(PixelPoint s, PixelPoint, std::int32_t adx, std::int32_t ady) const {
    return {lines::MidpointStep(ady, adx), s.column};
  }
  [[gnu::always_inline]] void run(Side& s, std::int32_t& lo, std::int32_t& hi) const {
    lo = s.column;
    hi = s.column;
    if (s.walk.next()) s.column += step;
  }
  [[gnu::always_inline]] void run_last(Side& s, std::int32_t& lo, std::int32_t& hi) const { run(s, lo, hi); }

  using Held = Side;
  [[gnu::always_inline]] Held hold(const Side& s) const { return s; }
  [[gnu::always_inline]] Side release(const Held& h) const { return h; }
  [[gnu::always_inline]] void run_held(Held& h, std::int32_t& lo, std::int32_t& hi) const { run(h, lo, hi); }
};

// A record written as the screen columns lo to hi plus `to_world`, both words at once
// (little-endian, as in the WorkBuffer).
template <class Byte>
[[gnu::always_inline]] inline void store_record(Byte* record, std::int32_t lo, std::int32_t hi, std::int32_t to_world) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
  const std::uint32_t v =
      static_cast<std::uint16_t>(lo + to_world) | (static_cast<std::uint32_t>(hi + to_world) << 16);
  std::memcpy(record, &v, 4);
}

// Where a parallelogram's rows are written: the next row and its record, the walk's
// row direction, the base column of the short sides' records and what turns a screen
// column into the record's world x.
template <class Op, class Byte>
struct RowPass {
  raster::Blitter<Op> blitter;
  Byte* record;
  std::int32_t row;
  std::int32_t dir;
  std::int32_t base;
  std::int32_t to_world;
  // The table, for a pass cut by the window's rows or the screen's columns (rows
  // without a record are walked but not written).
  Byte* records = nullptr;
  std::int32_t first_row = 0;
  std::int32_t count = 0;
};

// A row whose record may hold a short side's pixels already: the record widened to lo
// to hi and rewritten, the span drawn, the pass moved on a row.
template <class Op, class Byte>
[[gnu::always_inline]] inline void merge_row(const raster::Blitter<Op>& b, Byte*& record, std::int32_t& row,
                                             std::int32_t dir, std::int32_t base, std::int32_t to_world,
                                             std::int32_t lo, std::int32_t hi) {
  std::int16_t v[2];
  std::memcpy(v, record, 4);
  lo = min32(lo, v[0] + base);
  hi = max32(hi, v[1] + base);
  store_record(record, lo, hi, to_world);
  draw_span(b, row, lo, hi);
  row += dir;
  record += 4 * dir;
}

// merge_row for a pass that may leave the table or the screen: a row without a record
// (beyond the window's rows) is only passed over, and a span is cut to the screen, as
// draw_rows cuts it (the table's rows may begin above the screen). The record keeps the
// whole span.
template <class Op, class Byte>
[[gnu::always_inline]] inline void merge_cut_row(RowPass<Op, Byte>& pass, std::int32_t lo, std::int32_t hi) {
  const std::int32_t i = pass.row - pass.first_row;
  if (static_cast<std::uint32_t>(i) < static_cast<std::uint32_t>(pass.count)) {
    Byte* record = pass.records + 4 * i;
    std::int16_t v[2];
    std::memcpy(v, record, 4);
    lo = min32(lo, v[0] + pass.base);
    hi = max32(hi, v[1] + pass.base);
    store_record(record, lo, hi, pass.to_world);
    lo = max32(lo, 0);
    hi = min32(hi, raster::kLastColumn);
    if (lo <= hi && static_cast<std::uint32_t>(pass.row) <= raster::kLastRow) {
      draw_span(pass.blitter, pass.row, lo, hi);
    }
  }
  pass.row += pass.dir;
}

// The next `count` rows that both sides run in, with neither side's first or last row
// among them and no short side's pixel: each row's record written afresh and its span
// drawn. Each loop below is a function of its own, its state read into locals, so that
// it has the registers to itself; the pass and the sides are left moved on past the
// rows.
template <std::int32_t kDir, class Op, class Slope, class Byte>
[[gnu::noinline]] void fill_inside(RowPass<Op, Byte>& pass, const Slope& slope_in, typename Slope::Side& first_side,
                                   typename Slope::Side& second_side, std::int32_t count) {
  const raster::Blitter<Op> b = pass.blitter;
  const Slope slope = slope_in;
  typename Slope::Held first = slope.hold(first_side);
  typename Slope::Held second = slope.hold(second_side);
  Byte* record = pass.record;
  std::int32_t row = pass.row;
  constexpr std::int32_t dir = kDir;
  const std::int32_t to_world = pass.to_world;
  constexpr std::int32_t record_step = 4 * dir;
  Byte* const end = record + count * record_step;
  while (record != end) {
    std::int32_t lo;
    std::int32_t hi;
    std::int32_t lo2;
    std::int32_t hi2;
    slope.run_held(first, lo, hi);
    slope.run_held(second, lo2, hi2);
    lo = min32(lo, lo2);
    hi = max32(hi, hi2);
    store_record(record, lo, hi, to_world);
    draw_span(b, row, lo, hi);
    row += dir;
    record += record_step;
  }
  first_side = slope.release(first);
  second_side = slope.release(second);
  pass.record = record;
  pass.row = row;
}

// The next `count` rows that one side runs in alone, each merged with its record.
template <class Op, class Slope, class Byte>
[[gnu::noinline]] void fill_alone(RowPass<Op, Byte>& pass, const Slope& slope_in, typename Slope::Side& side_in,
                                  std::int32_t count) {
  const raster::Blitter<Op> b = pass.blitter;
  const Slope slope = slope_in;
  typename Slope::Side side = side_in;
  Byte* record = pass.record;
  std::int32_t row = pass.row;
  const std::int32_t dir = pass.dir;
  const std::int32_t base = pass.base;
  const std::int32_t to_world = pass.to_world;
  for (; count > 0; --count) {
    std::int32_t lo;
    std::int32_t hi;
    slope.run_last(side, lo, hi);
    merge_row(b, record, row, dir, base, to_world, lo, hi);
  }
  side_in = side;
  pass.record = record;
  pass.row = row;
}

// The rows of a parallelogram on the screen whose two long sides, n + 1 rows each, are
// walked in the same row direction dir: `first` from the pass's row, `second` from
// delta rows on. Every row from there to the second side's last is written once, in
// the walk's order: its record widened by the long sides' runs in the row and
// rewritten, and its span handed to the blitter. The records hold the short sides'
// pixels already (columns relative to the pass's base); those lie in the rows where
// one side runs alone and in the first and last rows the two share. Rows between the
// sides (delta > n + 1) hold the short sides' pixels alone. One pass instead of a walk
// into the table and a pass over it.
// With kCut the pass may leave the table and the screen (merge_cut_row), its rows in
// plain loops.
template <bool kCut, class Op, class Slope, class Byte>
[[gnu::noinline]] void fill_between(RowPass<Op, Byte>& pass, const Slope& slope, typename Slope::Side first,
                                    typename Slope::Side second, std::int32_t delta, std::int32_t n) {
  auto merge = [&pass](std::int32_t lo, std::int32_t hi) __attribute__((always_inline)) {
    if constexpr (kCut) {
      merge_cut_row(pass, lo, hi);
    } else {
      merge_row(pass.blitter, pass.record, pass.row, pass.dir, pass.base, pass.to_world, lo, hi);
    }
  };
  auto alone = [&](typename Slope::Side& side, std::int32_t count) __attribute__((always_inline)) {
    if constexpr (kCut) {
      for (; count > 0; --count) {
        std::int32_t l;
        std::int32_t h;
        slope.run_last(side, l, h);
        merge_cut_row(pass, l, h);
      }
    } else {
      fill_alone(pass, slope, side, count);
    }
  };
  std::int32_t lo;
  std::int32_t hi;
  std::int32_t lo2;
  std::int32_t hi2;
  alone(first, min32(delta, n + 1));
  if (delta <= n + 1) {
    if (delta <= n) {
      // The rows both sides run in: the first and the last (the same when delta = n)
      // may hold a short side's pixels, those between hold none.
      slope.run_last(first, lo, hi);
      slope.run_last(second, lo2, hi2);
      merge(min32(lo, lo2), max32(hi, hi2));
      if (n - delta - 1 > 0) {
        if constexpr (kCut) {
          for (std::int32_t i = n - delta - 1; i > 0; --i) {
            slope.run(first, lo, hi);
            slope.run(second, lo2, hi2);
            merge_cut_row(pass, min32(lo, lo2), max32(hi, hi2));
          }
        } else {
          // One loop for each row direction: its steps are constants.
          if (pass.dir > 0) fill_inside<1>(pass, slope, first, second, n - delta - 1);
          else fill_inside<-1>(pass, slope, first, second, n - delta - 1);
        }
      }
      if (delta < n) {
        slope.run_last(first, lo, hi);
        slope.run_last(second, lo2, hi2);
        merge(min32(lo, lo2), max32(hi, hi2));
      }
    }
    alone(second, delta);
    return;
  }
  for (std::int32_t i = n + 1; i < delta; ++i) {
    if constexpr (kCut) {
      // A row between the sides holds only a short side's pixels, if any.
      const std::int32_t r = pass.row - pass.first_row;
      std::int16_t v[2] = {1, 0};
      if (static_cast<std::uint32_t>(r) < static_cast<std::uint32_t>(pass.count)) {
        std::memcpy(v, pass.records + 4 * r, 4);
      }
      if (v[0] <= v[1]) merge_cut_row(pass, v[0] + pass.base, v[1] + pass.base);
      else pass.row += pass.dir;
      continue;
    }
    std::int16_t v[2];
    std::memcpy(v, pass.record, 4);
    if (v[0] <= v[1]) {
      merge(v[0] + pass.base, v[1] + pass.base);
    } else {
      pass.row += pass.dir;
      pass.record += 4 * pass.dir;
    }
  }
  alone(second, n + 1);
}

// The rows of a parallelogram A, B, C, D in screen pixels (A-C and B-D parallel,
// neither diagonal nor level) wholly on the screen, every row with a record, the short
// sides A-B and C-D already in the table with columns relative to `base`: the long
// sides walked as scan_edge walks them, from their left ends (x-major) or upper ends
// (y-major), both in the same row direction since they are parallel.
// With kCut the rows beyond the table's are walked without a write and the spans are
// cut to the screen's columns (`count`: the table's records).
template <bool kCut, class Op, class Byte>
void fill_parallelogram(const Driver& d, Byte* records, std::int32_t first_row, std::int32_t count,
                        const PixelPoint (&px)[4], std::int32_t base, std::int32_t to_world) {
  const std::int32_t adx = abs32(px[2].column - px[0].column);
  const std::int32_t ady = abs32(px[2].row - px[0].row);
  // The ends the walks start from: A and B, or C and D when those are the left (x-major)
  // or upper (y-major) ends.
  const bool shallow = adx > ady;
  const bool reversed = shallow ? px[2].column < px[0].column : px[2].row < px[0].row;
  const PixelPoint s1 = reversed ? px[2] : px[0];
  const PixelPoint f1 = reversed ? px[0] : px[2];
  const PixelPoint s2 = reversed ? px[3] : px[1];
  const PixelPoint f2 = reversed ? px[1] : px[3];
  const std::int32_t dir = s1.row <= f1.row ? 1 : -1;
  auto run_sides = [&](const auto& slope) __attribute__((always_inline)) {
    const std::int32_t delta = (s2.row - s1.row) * dir;
    const std::int32_t start = delta >= 0 ? s1.row : s2.row;
    // (A cut pass finds each record from its row: the walk's own may lie beyond the table.)
    RowPass<Op, Byte> pass{raster::Blitter<Op>(d), kCut ? records : records + 4 * (start - first_row),
                           start, dir, base, to_world, records, first_row, count};
    if (delta >= 0) {
      fill_between<kCut>(pass, slope, slope.side(s1, f1, adx, ady), slope.side(s2, f2, adx, ady), delta, ady);
    } else {
      fill_between<kCut>(pass, slope, slope.side(s2, f2, adx, ady), slope.side(s1, f1, adx, ady), -delta, ady);
    }
  };
  if (shallow) {
    run_sides(ShallowSlope(adx, ady));
    return;
  }
  run_sides(SteepSlope(s1, f1));
}

}  // namespace

bool visible_part_wide(const state::ClipWindow& w, const WidePoint& p, const WidePoint& q, state::Point& p1,
                       state::Point& p2) {
  const std::int32_t sx = inward_shift(p.x, q.x, w.xmin, w.xmax);
  const std::int32_t sy = inward_shift(p.y, q.y, w.ymin, w.ymax);
  if (sx == kNoShift || sy == kNoShift) return false;
  const state::ClipWindow moved{wrap16(w.xmin + sx), wrap16(w.ymin + sy), wrap16(w.xmax + sx), wrap16(w.ymax + sy)};
  p1 = {wrap16(p.x + sx), wrap16(p.y + sy)};
  p2 = {wrap16(q.x + sx), wrap16(q.y + sy)};
  if (!lines::visible_part(moved, p1, p2)) return false;
  p1 = {wrap16(p1.x - sx), wrap16(p1.y - sy)};
  p2 = {wrap16(p2.x - sx), wrap16(p2.y - sy)};
  return true;
}

[[gnu::noinline]] PixelPoint map_corner(const Driver& d, const WidePoint& p) {
  const state::ClipWindow& w = d.state.window;
  return {map_offset(d, p.x - w.xmin) + d.state.offset.x, map_offset(d, p.y - w.ymin) + window_top_row(d)};
}

void scan_edge(SpanTable& table, PixelPoint p, PixelPoint q) {
  // The records are bytes, and a store to them could change the table's own fields for
  // all the compiler knows: a copy keeps those in registers through the walk.
  SpanTable t = table;
  if constexpr (platform::kRoomForFastPaths) {
    if (walk_within(t, p, q)) {
      walk_unchecked(t.records, t.first_row, p, q);
      return;
    }
  }
  const std::int32_t adx = abs32(q.column - p.column);
  const std::int32_t ady = abs32(q.row - p.row);
  if (adx == ady) {  // diagonal, or a single point: from the upper end down
    const PixelPoint s = p.row <= q.row ? p : q;
    const std::int32_t step = (q.column - p.column) == (q.row - p.row) ? 1 : -1;
    for (std::int32_t i = 0; i <= ady; ++i) record_span_point(t, s.column + i * step, s.row + i);
    return;
  }
  // Along the major axis from a to a_end, the minor coordinate b stepping toward b_end;
  // record(a, b) turns the two back into a column and a row.
  auto walk_major = [&t](std::int32_t a, std::int32_t b, std::int32_t a_end, std::int32_t b_end, std::int32_t n,
                         std::int32_t m, auto record) {
    const std::int32_t step = b <= b_end ? 1 : -1;
    lines::MidpointStep walk(n, m);
    for (;; ++a) {
      record(t, a, b);
      if (a >= a_end) break;
      if (walk.next()) b += step;
    }
  };
  if (adx > ady) {  // x-major, from the left end
    const PixelPoint s = q.column < p.column ? q : p;
    const PixelPoint f = q.column < p.column ? p : q;
    walk_major(s.column, s.row, f.column, f.row, adx, ady,
               [](SpanTable& walked, std::int32_t a, std::int32_t b) { record_span_point(walked, a, b); });
    return;
  }
  // y-major, from the upper end
  const PixelPoint s = q.row < p.row ? q : p;
  const PixelPoint f = q.row < p.row ? p : q;
  walk_major(s.row, s.column, f.row, f.column, ady, adx,
             [](SpanTable& walked, std::int32_t a, std::int32_t b) { record_span_point(walked, b, a); });
}

bool span_fill(Driver& d, const WidePoint (&corner)[4], const RoundEnds& ends) {
  // The corners' pixels, and the least and greatest of their columns and rows.
  PixelPoint px[4];
  PixelPoint least{0x7FFFFFFF, 0x7FFFFFFF};
  PixelPoint most{-0x7FFFFFFF - 1, -0x7FFFFFFF - 1};
#pragma GCC unroll 1
  for (int k = 0; k < 4; ++k) {
    px[k] = map_corner(d, corner[k]);
    least = {min32(least.column, px[k].column), min32(least.row, px[k].row)};
    most = {max32(most.column, px[k].column), max32(most.row, px[k].row)};
  }
  SpanTable t;
  if (!start_span_table(d, t)) return false;
  // Columns are recorded relative to the middle of the corners' columns, so that every
  // column of the figure fits a 16-bit record whatever the offset or the window.
  const std::int32_t base = (least.column + most.column) >> 1;
#pragma GCC unroll 1
  for (PixelPoint& p : px) p.column -= base;
  if constexpr (platform::kRoomForFastPaths) {
    // At zoom 1 the corners' pixels are the world corners moved, a parallelogram whose
    // long sides A-C and B-D are parallel and neither level nor diagonal. Wholly on the
    // screen and with every row in the table, its short sides go into the table and
    // its long sides are walked with the rows' writes.
    const std::int32_t adx = abs32(px[2].column - px[0].column);
    const std::int32_t ady = abs32(px[2].row - px[0].row);
    // Cut by the window's rows or the screen's sides, the same walk passes over the rows
    // without a record and cuts the spans to the screen, as long as the columns stay
    // well within 16 bits (no record is clamped and none comes round onto the screen).
    if (d.state.zoom == 1 && ady != 0 && adx != ady) {
      const bool whole = least.column >= 0 && most.column <= raster::kLastColumn && least.row >= 0 &&
                         walk_within(t, px[0], px[3]) && walk_within(t, px[1], px[2]);
      if (whole || (least.column >= -0x4000 && most.column <= 0x4000)) {
        scan_edge(t, px[0], px[1]);
        scan_edge(t, px[2], px[3]);
        PixelPoint screen[4];
#pragma GCC unroll 1
        for (int k = 0; k < 4; ++k) screen[k] = {px[k].column + base, px[k].row};
        const std::int32_t to_world = d.state.window.xmin - d.state.offset.x;
        raster::with_write_mode(d, [&](auto op) {
          if (whole) {
            fill_parallelogram<false, decltype(op)>(d, t.records, t.first_row, t.count, screen, base, to_world);
          } else {
            fill_parallelogram<true, decltype(op)>(d, t.records, t.first_row, t.count, screen, base, to_world);
          }
        });
        return true;
      }
    }
  }
  // A-C, A-B, B-D, C-D.
  static constexpr std::uint8_t kEdges[4][2] = {{0, 2}, {0, 1}, {1, 3}, {2, 3}};
  // (The loops are kept as loops: the image holds one copy of each call.)
#pragma GCC unroll 1
  for (const auto& e : kEdges) scan_edge(t, px[e[0]], px[e[1]]);
  if (d.state.zoom != 1) {
    // In the outline's order and direction: clipping depends on which end comes first.
#pragma GCC unroll 1
    for (const auto& side : kOutlineSides) record_clipped_edge(d, t, base, corner[side[0]], corner[side[1]]);
  }
  if (ends.radius >= 2 && effective_zoom(d) > 1) {
    meet_disc(d, t, base, ends.end, ends.radius);
    meet_disc(d, t, base, ends.start, ends.radius);
  }

  // Every edge, clipped or not, lies between the corners' rows: those records are
  // rewritten and, on the screen, drawn. At zoom 1 they end as world x, the column less
  // the screen offset plus xmin; at other zoom factors as screen columns.
  const std::int32_t first = max32(0, least.row - t.first_row);
  const std::int32_t last = min32(t.count - 1, most.row - t.first_row);
  const std::int32_t rebase = d.state.zoom == 1 ? base - d.state.offset.x + d.state.window.xmin : base;
  if constexpr (platform::kRoomForFastPaths) {
    raster::with_write_mode(d, [&](auto op) {
      draw_rows<decltype(op)>(d, t.records, t.first_row, first, last, base, rebase);
    });
    return true;
  }
  draw_rows(t, first, last, base, rebase, [&d](std::int16_t left, std::int16_t right, std::int32_t row) {
    d.line_mode->span(d, left, right, static_cast<std::int16_t>(row));
  });
  return true;
}

}  // namespace doz::curves
