// The band of a filled diagonal thick segment: per step the offset copies and the lines
// between them, in to the segment itself. On the host a band whose lines stay on the
// screen is gathered into one bit mask per screen row and written row by row, each
// row's mask as one 64-bit word where it fits.
#include "curves/diagonal_band.h"

#include <type_traits>

#include <doz/platform/display.h>
#include <doz/raster/write_mode.h>
#include "curves/arith.h"
#include "curves/zoom.h"
#include "lines/line_walk.h"
#include "lines/midpoint.h"
#include "lines/world_segment.h"
#include "raster/frame_buffer.h"
#include "raster/blitter.h"
#include "raster/mode_choice.h"
#include "state/mapping.h"
#include "state/zoom_span.h"

namespace doz::curves {

namespace {

using lines::ScreenSegment;
using state::Point;

// The band's lines in drawing order, world units not yet wrapped, each with the side of
// the segment it lies on: pairs of lines on the diagonals at offsets -(u, v) and +(u, v),
// each with a line one unit longer on the diagonal between two offsets, stepping the
// offset toward the segment until it is reached; then the segment itself (side 0).
template <class Line>
void for_each_band_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int32_t ox,
                        std::int32_t oy, Line line) {
  std::int32_t u = ox;
  std::int32_t v = oy;
  const std::int32_t sx = -sign_of(ox);
  const std::int32_t sy = -sign_of(oy);
  do {
    line(0, x1 - u, y1 - v - sy, x2 - u - sx, y2 - v);
    line(0, x1 - u, y1 - v, x2 - u, y2 - v);
    line(1, x1 + u + sx, y1 + v, x2 + u, y2 + v + sy);
    line(1, x1 + u, y1 + v, x2 + u, y2 + v);
    u += sx;
    v += sy;
  } while (v != 0);
  line(0, x1, y1, x2, y2);
}

// Above zoom 1 several world diagonals map to the same pixels. Setting pixels that are
// already set changes nothing, so in OR mode a line whose pixels were among the last two
// drawn on its side of the segment is left out; XOR mode draws every one, as each
// changes the screen. Per side the last two lines are the other line of this step and
// the same line of the step before. Both start out as one pixel off the screen, which
// would draw nothing, so leaving out a line that maps to it changes nothing either.
class RepeatFilter {
 public:
  explicit RepeatFilter(bool on) : on_(on) {
    for (auto& side : recent_) side[0] = side[1] = {-1, -1, -1, -1};
  }
  [[gnu::always_inline]] bool repeated(int side, ScreenSegment s) {
    if (!on_) return false;
    ScreenSegment* r = recent_[side];
    if (r[0] == s || r[1] == s) return true;
    r[1] = r[0];
    r[0] = s;
    return false;
  }

 private:
  bool on_;
  ScreenSegment recent_[2][2];
};

// A world coordinate where the mapping is exactly the offset from the window's edge
// divided by the zoom factor: its pixel, and how many world units past the first unit
// of that pixel it lies (0 to z - 1). One unit's step moves the pixel by 0 or 1.
struct SteppedCoordinate {
  std::int32_t pixel;
  std::int32_t rest;
  // Without branches: which way a coordinate wraps follows no pattern the processor
  // could predict.
  void step(std::int32_t dir, std::int32_t z) {
    rest += dir;
    const std::int32_t up = rest >= z;
    const std::int32_t down = rest < 0;
    pixel += up - down;
    rest += (down - up) * z;
  }
};

// One coordinate of the band's lines as the offset steps toward the segment: its value
// at this step and at the next, `dir` units on per step.
struct CoordinateTrack {
  SteppedCoordinate now;
  SteppedCoordinate next;
  std::int32_t dir;
  CoordinateTrack(SteppedCoordinate at, std::int32_t step_dir, std::int32_t z) : now(at), next(at), dir(step_dir) {
    next.step(dir, z);
  }
  void advance(std::int32_t z) {
    now = next;
    next.step(dir, z);
  }
};

[[maybe_unused]] ScreenSegment segment_of(const SteppedCoordinate& x1, const SteppedCoordinate& y1,
                                          const SteppedCoordinate& x2, const SteppedCoordinate& y2) {
  return {wrap16(x1.pixel), wrap16(y1.pixel), wrap16(x2.pixel), wrap16(y2.pixel)};
}

// The band's lines of for_each_band_line, each also mapped where the ZoomTable holds the
// exact quotients over it (the offsets below `span`): the eight coordinates the lines
// take are stepped along with the offset instead of looked up, four per line. `line`
// gets the world ends too, for the lines that do not lie wholly in the window.
template <class Line>
void stepped_band_lines(const Driver& d, std::int32_t span, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                        std::int16_t y2, std::int32_t ox, std::int32_t oy, Line line) {
  const std::int32_t z = state::zoom_divisor(d);
  const state::ClipWindow& w = d.state.window;
  const state::Point o = d.state.offset;
  const std::int32_t sx = -sign_of(ox);
  const std::int32_t sy = -sign_of(oy);
  // Each start from the table where it holds the offset, else (before the window's
  // edge or beyond the table) by division.
  const platform::Memory& memory = d.pc->memory();
  const std::uint32_t table = std::uint32_t{d.state.zoom_table} << 4;
  auto track = [&](std::int32_t offset, std::int32_t screen, std::int32_t dir) {
    const std::int32_t q = offset >= 0 && offset < span
                               ? std::int32_t{memory.read16(table + 2 * static_cast<std::uint32_t>(offset))}
                               : floor_div(offset, z);
    return CoordinateTrack({q + screen, offset - q * z}, dir, z);
  };
  // x1 - u, x2 - u, x1 + u, x2 + u and the same in y, at offset (u, v) and the next one.
  CoordinateTrack x1m = track(x1 - ox - w.xmin, o.x, -sx), x2m = track(x2 - ox - w.xmin, o.x, -sx);
  CoordinateTrack x1p = track(x1 + ox - w.xmin, o.x, sx), x2p = track(x2 + ox - w.xmin, o.x, sx);
  CoordinateTrack y1m = track(y1 - oy - w.ymin, o.y, -sy), y2m = track(y2 - oy - w.ymin, o.y, -sy);
  CoordinateTrack y1p = track(y1 + oy - w.ymin, o.y, sy), y2p = track(y2 + oy - w.ymin, o.y, sy);
  std::int32_t u = ox;
  std::int32_t v = oy;
  do {
    line(0, x1 - u, y1 - v - sy, x2 - u - sx, y2 - v, segment_of(x1m.now, y1m.next, x2m.next, y2m.now));
    line(0, x1 - u, y1 - v, x2 - u, y2 - v, segment_of(x1m.now, y1m.now, x2m.now, y2m.now));
    line(1, x1 + u + sx, y1 + v, x2 + u, y2 + v + sy, segment_of(x1p.next, y1p.now, x2p.now, y2p.next));
    line(1, x1 + u, y1 + v, x2 + u, y2 + v, segment_of(x1p.now, y1p.now, x2p.now, y2p.now));
    x1m.advance(z);
    x2m.advance(z);
    x1p.advance(z);
    x2p.advance(z);
    y1m.advance(z);
    y2m.advance(z);
    y1p.advance(z);
    y2p.advance(z);
    u += sx;
    v += sy;
  } while (v != 0);
  line(0, x1, y1, x2, y2, segment_of(x1m.now, y1m.now, x2m.now, y2m.now));
}

// The most offset steps held_band_lines holds the coordinates of.
constexpr std::int32_t kMostHeldSteps = 128;

// stepped_band_lines for a band wholly inside the window, each line handed on as
// mapped: each of the eight coordinates read for all offsets first, into a list of its
// pixels, and the lines then taken from the lists, which keeps the loop that hands
// them on free of the stepping. The same lines in the same order. False, with nothing
// handed on, for a band of more than kMostHeldSteps steps.
template <class Sink>
bool held_band_lines(const Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                     std::int16_t y2, std::int32_t ox, std::int32_t oy, Sink sink) {
  // The loop of stepped_band_lines runs until v, stepping from oy, is 0, and once for
  // an oy of 0 (whose steps then are 0).
  const std::int32_t steps = oy == 0 ? 1 : abs32(oy);
  if (steps > kMostHeldSteps) return false;
  const state::ClipWindow& w = d.state.window;
  const state::Point o = d.state.offset;
  const std::int32_t sx = -sign_of(ox);
  const std::int32_t sy = -sign_of(oy);
  const platform::Memory& memory = d.pc->memory();
  const std::uint32_t table = std::uint32_t{d.state.zoom_table} << 4;
  enum { kX1m, kX2m, kX1p, kX2p, kY1m, kY2m, kY1p, kY2p, kTracks };
  std::int16_t at[kTracks][kMostHeldSteps + 1];
  // The coordinate at offset step k is at[track][k], k = 0 to steps. Every offset the
  // band's lines take lies in the window and below `span`, where the table holds the
  // quotients (the band's `stepped` conditions): each read from it.
  auto fill = [&](std::int16_t* pixels, std::int32_t offset, std::int32_t screen, std::int32_t dir) {
    std::uint32_t at_offset = table + 2 * static_cast<std::uint32_t>(offset);
    const auto stride = static_cast<std::uint32_t>(2 * dir);
#pragma GCC unroll 1
    for (std::int32_t k = 0; k <= steps; ++k, at_offset += stride) pixels[k] = wrap16(memory.read16(at_offset) + screen);
  };
  fill(at[kX1m], x1 - ox - w.xmin, o.x, -sx);
  fill(at[kX2m], x2 - ox - w.xmin, o.x, -sx);
  fill(at[kX1p], x1 + ox - w.xmin, o.x, sx);
  fill(at[kX2p], x2 + ox - w.xmin, o.x, sx);
  fill(at[kY1m], y1 - oy - w.ymin, o.y, -sy);
  fill(at[kY2m], y2 - oy - w.ymin, o.y, -sy);
  fill(at[kY1p], y1 + oy - w.ymin, o.y, sy);
  fill(at[kY2p], y2 + oy - w.ymin, o.y, sy);
  for (std::int32_t k = 0; k < steps; ++k) {
    sink(0, ScreenSegment{at[kX1m][k], at[kY1m][k + 1], at[kX2m][k + 1], at[kY2m][k]});
    sink(0, ScreenSegment{at[kX1m][k], at[kY1m][k], at[kX2m][k], at[kY2m][k]});
    sink(1, ScreenSegment{at[kX1p][k + 1], at[kY1p][k], at[kX2p][k], at[kY2p][k + 1]});
    sink(1, ScreenSegment{at[kX1p][k], at[kY1p][k], at[kX2p][k], at[kY2p][k]});
  }
  sink(0, ScreenSegment{at[kX1m][steps], at[kY1m][steps], at[kX2m][steps], at[kY2m][steps]});
  return true;
}

// The part of the world diagonal a-b (|bx - ax| = |by - ay|, no coordinate beyond 16
// bits) inside the window: the range of steps from a whose points lie on or within all
// four edges. clip_line's crossings are exact on such a line, so it finds the same two
// ends, if in another order, which screen_line does not see.
[[maybe_unused, gnu::always_inline]] inline bool clip_diagonal(const state::ClipWindow& w, std::int32_t ax,
                                                               std::int32_t ay, std::int32_t bx, std::int32_t by,
                                                               Point& p, Point& q) {
  const std::int32_t sx = sign_of(bx - ax);
  const std::int32_t sy = sign_of(by - ay);
  std::int32_t lo = 0;
  std::int32_t hi = abs32(bx - ax);
  auto limit = [&lo, &hi](std::int32_t a, std::int32_t s, std::int32_t least, std::int32_t most) {
    if (s > 0) {
      lo = max32(lo, least - a);
      hi = min32(hi, most - a);
    } else if (s < 0) {
      lo = max32(lo, a - most);
      hi = min32(hi, a - least);
    } else if (a < least || a > most) {
      hi = -1;
    }
  };
  limit(ax, sx, w.xmin, w.xmax);
  limit(ay, sy, w.ymin, w.ymax);
  if (lo > hi) return false;
  p = {wrap16(ax + sx * lo), wrap16(ay + sy * lo)};
  q = {wrap16(ax + sx * hi), wrap16(ay + sy * hi)};
  return true;
}

// The ends of a line in the window mapped through a ZoomTable that holds the exact
// quotients over the whole window.
[[maybe_unused, gnu::always_inline]] inline ScreenSegment exact_segment(const Driver& d, Point p, Point q) {
  const state::ClipWindow& w = d.state.window;
  const platform::Memory& memory = d.pc->memory();
  const std::uint32_t table = std::uint32_t{d.state.zoom_table} << 4;
  auto at = [&](std::int32_t offset, std::int32_t screen) {
    return wrap16(memory.read16(table + 2 * static_cast<std::uint32_t>(offset)) + screen);
  };
  return {at(p.x - w.xmin, d.state.offset.x), at(p.y - w.ymin, d.state.offset.y), at(q.x - w.xmin, d.state.offset.x),
          at(q.y - w.ymin, d.state.offset.y)};
}

// The band gathered per screen row before it is written. Bit 63 - p of a row's mask is
// the pixel at column first + slope * row + p (p = 0 to 63), so that a diagonal along
// the band keeps one bit from row to row and a line is a few runs of rows on one bit
// each. A run flips its bit at its first row and again past its last in `changes_`,
// and a row's mask is then all the changes down to it, XORed: exactly the pixels that
// an odd number of runs cover, which under XOR is what drawing the lines one by one
// leaves. Under OR the runs on one bit are merged into one as they come, so that every
// pixel of every line ends up set.
template <bool kXor>
class RowMasks {
 public:
  // `centre`: column - slope * row of a pixel near the middle of the band.
  RowMasks(std::int32_t slope, std::int32_t centre) : slope_(slope), first_(centre - 31) {}

  // The pixels screen_line draws for the line, which must lie within the masks' columns
  // and the rows the span routine takes. False, with the masks of no further use, when
  // they do not, or when under OR a run lies apart from the run its bit holds.
  [[gnu::always_inline]] bool add(ScreenSegment l) {
    if (!lines::ends_addressable(l.x1, l.y1, l.x2, l.y2)) return false;
    if (static_cast<std::uint32_t>(place(l.x1, l.y1)) > 63 || static_cast<std::uint32_t>(place(l.x2, l.y2)) > 63)
      return false;
    std::int32_t x1 = l.x1, y1 = l.y1, x2 = l.x2, y2 = l.y2;
    cover(min32(y1, y2), max32(y1, y2));
    // The walks of screen_line: x-major from the left end, y-major from the top end.
    // Along each the place moves one way only, so the ends bound it.
    const std::int32_t dx = abs32(x2 - x1);
    const std::int32_t dy = abs32(y2 - y1);
    if (dx >= dy) {
      if (x1 > x2) swap_ends(x1, y1, x2, y2);
      const std::int32_t s = y1 <= y2 ? 1 : -1;
      // A diagonal along the band, as all of zoom 1's lines are: one run.
      if (dx == dy && s == slope_) return run(place(x1, y1), min32(y1, y2), max32(y1, y2));
      return walk(x1, y1, x2, dx, dy, s, true);
    }
    if (y1 > y2) swap_ends(x1, y1, x2, y2);
    return walk(y1, x1, y2, dy, dx, x1 <= x2 ? 1 : -1, false);
  }

  // A line along the band whose pixels are the diagonal from (column, row_a) to the
  // end in row row_b, every one of them on the addressable screen: add's run, without
  // the mapping and the walk. Rows first to last must have been covered (cover_rows).
  [[gnu::always_inline]] bool add_along(std::int32_t column, std::int32_t row_a, std::int32_t row_b) {
    const std::int32_t p = place(column, row_a);
    if (static_cast<std::uint32_t>(p) > 63) return false;
    return run(p, min32(row_a, row_b), max32(row_a, row_b));
  }
  // add_along for a line whose rows have not been covered, with its ends' columns and
  // rows checked against the addressable screen as add checks them.
  [[gnu::always_inline]] bool add_along_checked(std::int32_t column_a, std::int32_t row_a, std::int32_t column_b,
                                                std::int32_t row_b) {
    if (!lines::ends_addressable(wrap16(column_a), wrap16(row_a), wrap16(column_b), wrap16(row_b))) return false;
    cover(min32(row_a, row_b), max32(row_a, row_b));
    return add_along(column_a, row_a, row_b);
  }
  // Rows a to b in use before any line is added along them.
  void cover_rows(std::int32_t a, std::int32_t b) { cover(a, b); }

  // Each row's runs of pixels as the blitter's row masks under the write mode. Under OR
  // each bit's run goes into `changes_` first.
  void write(const Driver& d) {
    using Op = std::conditional_t<kXor, raster::XorOp, raster::OrOp>;
    if constexpr (!kXor) {
      for (std::uint64_t held = held_; held != 0; held &= held - 1) {
        const int p = 63 - __builtin_ctzll(held);
        const std::uint64_t bit = kTopBit >> p;
        changes_[held_from_[p]] ^= bit;
        changes_[held_to_[p] + 1] ^= bit;
      }
    }
    const raster::Blitter<Op> b(d);
    std::uint64_t flips = 0;
    std::int32_t left = first_ + slope_ * top_;  // the column of bit 63
    for (std::int32_t y = top_; y <= bottom_; ++y, left += slope_) {
      flips ^= changes_[y];
      std::uint64_t m = flips;
      if (m == 0) continue;
      b.row(y).bits(left, m);
    }
  }

 private:
  static constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

  std::int32_t place(std::int32_t column, std::int32_t row) const { return column - slope_ * row - first_; }
  static void swap_ends(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) {
    const std::int32_t x = x1, y = y1;
    x1 = x2;
    y1 = y2;
    x2 = x;
    y2 = y;
  }

  // Rows a to b (and the one past b, where runs end) in use: rows not yet in use are
  // cleared first.
  [[gnu::always_inline]] void cover(std::int32_t a, std::int32_t b) {
    if (top_ > bottom_) {
      top_ = a;
      bottom_ = a - 1;
      changes_[a] = 0;
    }
    for (; top_ > a;) {
      --top_;
      changes_[top_] = 0;
    }
    for (; bottom_ < b;) {
      ++bottom_;
      changes_[bottom_ + 1] = 0;
    }
  }

  // The pixels of bit p in rows a to b. Under OR a bit keeps one run, widened by the
  // runs that touch or overlap it; false for a run apart from it (the band's runs on
  // one bit meet, so this is only a safeguard).
  [[gnu::always_inline]] bool run(std::int32_t p, std::int32_t a, std::int32_t b) {
    const std::uint64_t bit = kTopBit >> p;
    if (!kXor && (held_ & bit) != 0) {
      std::int32_t& lo = held_from_[p];
      std::int32_t& hi = held_to_[p];
      if (a > hi + 1 || b < lo - 1) return false;
      lo = min32(lo, a);
      hi = max32(hi, b);
      return true;
    }
    if constexpr (kXor) {
      changes_[a] ^= bit;
      changes_[b + 1] ^= bit;
    } else {
      held_ |= bit;
      held_from_[p] = a;
      held_to_[p] = b;
    }
    return true;
  }

  // The midpoint walk of screen_line along the major axis from `major` to `last`, the
  // minor coordinate stepping by s; x_is_major tells which of the two is the column.
  // Each pixel's place is the same as the one before after a diagonal step whose minor
  // step follows the band's slope: those stretches go in as one run each, found by
  // how many steps the decision value takes to fall to 0 or below.
  bool walk(std::int32_t major, std::int32_t minor, std::int32_t last, std::int32_t d_major, std::int32_t d_minor,
            std::int32_t s, bool x_is_major) {
    lines::MidpointStep step(d_major, d_minor);  // its diagonal step is 0 or below
    auto row = [&] { return x_is_major ? minor : major; };
    auto here = [&] { return x_is_major ? place(major, minor) : place(minor, major); };
    const bool keeps_place = s == slope_;
    std::int32_t p = here();
    std::int32_t from = row();  // the rows of this place's pixels so far
    std::int32_t to = from;
    while (major < last) {
      if (step.decision > 0 && keeps_place) {
        std::int32_t steps = last - major;
        // Above zoom 1 most lines are one step longer along one axis: diagonal = -2.
        if (step.diagonal == -2) steps = min32(steps, (step.decision + 1) >> 1);
        else if (step.diagonal < 0) steps = min32(steps, (step.decision - step.diagonal - 1) / -step.diagonal);
        major += steps;
        minor += s * steps;
        step.decision += steps * step.diagonal;
        to = row();
        continue;
      }
      ++major;
      if (step.next()) minor += s;
      const std::int32_t q = here();
      if (q != p) {
        if (!run(p, min32(from, to), max32(from, to))) return false;
        p = q;
        from = row();
      }
      to = row();
    }
    return run(p, min32(from, to), max32(from, to));
  }

  std::int32_t slope_;
  std::int32_t first_;
  std::int32_t top_ = 0;
  std::int32_t bottom_ = -1;
  std::uint64_t held_ = 0;                                // OR: bits that hold a run
  std::int32_t held_from_[64];                            // OR: that run's first and last rows
  std::int32_t held_to_[64];
  std::uint64_t changes_[lines::kLastAddressableRow + 2];  // per row, the bits whose runs start or end
};

// RepeatFilter's test with each line packed into one word.
class PackedRepeatFilter {
 public:
  explicit PackedRepeatFilter(bool on) : on_(on) {}
  [[gnu::always_inline]] bool repeated(int side, ScreenSegment s) {
    if (!on_) return false;
    const std::uint64_t key = std::uint64_t{static_cast<std::uint16_t>(s.x1)} |
                              std::uint64_t{static_cast<std::uint16_t>(s.y1)} << 16 |
                              std::uint64_t{static_cast<std::uint16_t>(s.x2)} << 32 |
                              std::uint64_t{static_cast<std::uint16_t>(s.y2)} << 48;
    std::uint64_t* r = recent_[side];
    if (r[0] == key || r[1] == key) return true;
    r[1] = r[0];
    r[0] = key;
    return false;
  }

 private:
  bool on_;
  std::uint64_t recent_[2][2] = {{~std::uint64_t{0}, ~std::uint64_t{0}}, {~std::uint64_t{0}, ~std::uint64_t{0}}};
};

// Each line into the masks, unless it repeats one of the last two on its side. The
// line steps hand their lines on through such small callables, all inlined.
template <bool kXor>
struct IntoMasks {
  RowMasks<kXor>& masks;
  PackedRepeatFilter& recent;
  bool& fits;
  [[gnu::always_inline]] void operator()(int side, ScreenSegment s) const {
    if (fits && !recent.repeated(side, s)) fits = masks.add(s);
  }
};

// A stepped line as it is where it lies wholly in the window; clipped and mapped
// through the exact table where it does not, or left out where nothing of it is in it.
template <class Sink>
struct SteppedLine {
  const Driver& d;
  bool inside;
  Sink sink;
  [[gnu::always_inline]] void operator()(int side, std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                         std::int32_t by, ScreenSegment mapped) const {
    const state::ClipWindow& w = d.state.window;
    if (inside || (lines::inside(w, {wrap16(ax), wrap16(ay)}) && lines::inside(w, {wrap16(bx), wrap16(by)}))) {
      sink(side, mapped);
      return;
    }
    Point p, q;
    if (clip_diagonal(w, ax, ay, bx, by, p, q)) sink(side, exact_segment(d, p, q));
  }
};

// A world line clipped and mapped as line does it, diagonals by their step range where
// no coordinate wraps around.
template <class Sink>
struct WorldLine {
  const Driver& d;
  bool inside;
  bool unwrapped;
  Sink sink;
  [[gnu::always_inline]] void operator()(int side, std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                         std::int32_t by) const {
    const state::ClipWindow& w = d.state.window;
    Point p{wrap16(ax), wrap16(ay)};
    Point q{wrap16(bx), wrap16(by)};
    if (!inside && !(unwrapped ? clip_diagonal(w, ax, ay, bx, by, p, q) : lines::visible_part(w, p, q))) return;
    sink(side, lines::map_segment(d, p, q));
  }
};

template <bool kXor, class Lines>
bool draw_through_masks(Driver& d, std::int32_t slope, std::int32_t centre, bool skip_repeats, Lines band_lines) {
  RowMasks<kXor> masks(slope, centre);
  PackedRepeatFilter recent(skip_repeats);
  bool fits = true;
  band_lines(IntoMasks<kXor>{masks, recent, fits});
  if (fits) masks.write(d);
  return fits;
}

// At zoom 1 each line of the band is a diagonal along it (the ends moved by the screen
// offset less the window's corner), one run in the masks. kCut false: every line lies
// inside the window with its pixels on the addressable screen, rows row_lo to row_hi,
// covered once; kCut true: the band crosses the window's edge, no coordinate wraps
// around, and each line is cut to the window by its step range, its ends checked
// against the addressable screen. False, with nothing drawn, where a line is not such
// a diagonal, an end is off the addressable screen or the masks cannot hold it.
template <bool kXor, bool kCut>
[[maybe_unused]] bool band_at_zoom_one(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                       std::int16_t y2, std::int32_t ox, std::int32_t oy, std::int32_t slope,
                                       std::int32_t centre, std::int32_t row_lo = 0, std::int32_t row_hi = 0) {
  const state::ClipWindow& w = d.state.window;
  const std::int32_t dx = d.state.offset.x - w.xmin;
  const std::int32_t dy = d.state.offset.y - w.ymin;
  RowMasks<kXor> masks(slope, centre);
  if constexpr (!kCut) masks.cover_rows(row_lo, row_hi);
  bool fits = true;
  for_each_band_line(x1, y1, x2, y2, ox, oy,
                     [&](int, std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by)
                         __attribute__((always_inline)) {
                           if (!fits) return;
                           if (bx - ax != slope * (by - ay)) {
                             fits = false;
                             return;
                           }
                           if constexpr (kCut) {
                             Point p, q;
                             if (!clip_diagonal(w, ax, ay, bx, by, p, q)) return;
                             fits = masks.add_along_checked(p.x + dx, p.y + dy, q.x + dx, q.y + dy);
                           } else {
                             fits = masks.add_along(ax + dx, ay + dy, by + dy);
                           }
                         });
  if (fits) masks.write(d);
  return fits;
}

// The band gathered into row masks and written as spans, each line clipped and mapped
// as line would. False, with nothing drawn, when a line reaches off the screen or the
// band is wider than the masks.
template <bool kXor>
[[maybe_unused]] bool band_through_masks(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                         std::int16_t y2, std::int32_t ox, std::int32_t oy, bool inside,
                                         bool skip_repeats) {
  const state::ClipWindow& w = d.state.window;
  // A band more than about 64 pixels across cannot fit the masks: not worth trying.
  const std::int32_t z = effective_zoom(d);
  if (2 * abs32(ox) > 33 * z) return false;
  const std::int32_t slope = (wrap16(x2 - x1) > 0) == (wrap16(y2 - y1) > 0) ? 1 : -1;
  if (z == 1 && inside) {
    // Every line lies within one unit beyond the offset copies of the segment.
    const std::int32_t dx = d.state.offset.x - w.xmin;
    const std::int32_t dy = d.state.offset.y - w.ymin;
    const std::int32_t column_lo = min32(x1, x2) - abs32(ox) - 1 + dx;
    const std::int32_t column_hi = max32(x1, x2) + abs32(ox) + 1 + dx;
    const std::int32_t row_lo = min32(y1, y2) - abs32(oy) - 1 + dy;
    const std::int32_t row_hi = max32(y1, y2) + abs32(oy) + 1 + dy;
    if (column_lo >= 0 && column_hi <= raster::kLastColumn && row_lo >= 0 && row_hi <= lines::kLastAddressableRow)
      return band_at_zoom_one<kXor, false>(d, x1, y1, x2, y2, ox, oy, slope,
                                           x1 + dx - slope * (y1 + dy), row_lo, row_hi);
  }
  // The start point's pixel by the mapping's own rule, also where it lies outside the
  // window; a mapping that is not the plain quotient only makes the masks fail.
  const std::int32_t centre =
      z == 1 ? x1 - w.xmin + d.state.offset.x - slope * (y1 - w.ymin + d.state.offset.y)
      : inside ? state::map_column(d, x1) - slope * state::map_row(d, y1)
               : floor_div(x1 - w.xmin, z) + d.state.offset.x - slope * (floor_div(y1 - w.ymin, z) + d.state.offset.y);
  // Every line's coordinates within 16 bits, so that none wraps around, and the ends a
  // diagonal apart without the 16-bit wrap of their differences: only then is each line
  // the diagonal that clip_diagonal cuts. Ends more than 32,767 apart whose differences
  // wrap to a diagonal make lines of other slopes, which line clips as it clips any.
  const bool unwrapped = abs32(x2 - x1) == abs32(y2 - y1) &&
                         min32(x1, x2) - abs32(ox) - 1 >= -32768 && max32(x1, x2) + abs32(ox) + 1 <= 32767 &&
                         min32(y1, y2) - abs32(oy) - 1 >= -32768 && max32(y1, y2) + abs32(oy) + 1 <= 32767;
  if (z == 1 && !inside && unwrapped && !skip_repeats)
    return band_at_zoom_one<kXor, true>(d, x1, y1, x2, y2, ox, oy, slope, centre);
  // Stepping the coordinates needs the mapping to be the exact quotient: a table built
  // for this factor, and the band (inside the window) or else the whole window within
  // the part of the table that set_zoom built.
  const bool exact_table = d.state.zoom >= 2 && d.state.zoom != state::kTableNotBuilt && d.state.zoom_table != 0 &&
                           d.state.table_zoom == d.state.zoom;
  const std::int32_t span = exact_table ? state::zoom_span(d) : 0;
  const bool stepped = exact_table &&
                       (inside ? max32(x1, x2) + abs32(ox) + 1 - w.xmin < span &&
                                     max32(y1, y2) + abs32(oy) + 1 - w.ymin < span
                               : unwrapped && w.xmax - w.xmin < span && w.ymax - w.ymin < span);
  auto band_lines = [&](auto sink) {
    if (stepped) {
      if (inside && held_band_lines(d, x1, y1, x2, y2, ox, oy, sink)) return;
      stepped_band_lines(d, span, x1, y1, x2, y2, ox, oy, SteppedLine<decltype(sink)>{d, inside, sink});
    } else {
      for_each_band_line(x1, y1, x2, y2, ox, oy, WorldLine<decltype(sink)>{d, inside, unwrapped, sink});
    }
  };
  return draw_through_masks<kXor>(d, slope, centre, skip_repeats, band_lines);
}

// Each line of the band the visible part of a world line, drawn as line draws it;
// CurrentPoint, which line would move, is set by the caller afterwards.
void band_through_lines(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                        std::int32_t ox, std::int32_t oy, bool inside, bool skip_repeats) {
  const state::ClipWindow& w = d.state.window;
  RepeatFilter recent(skip_repeats);
  for_each_band_line(x1, y1, x2, y2, ox, oy,
                     [&](int side, std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
                       Point p{wrap16(ax), wrap16(ay)};
                       Point q{wrap16(bx), wrap16(by)};
                       if (!inside && !lines::visible_part(w, p, q)) return;
                       const ScreenSegment s = lines::map_segment(d, p, q);
                       if (!recent.repeated(side, s)) lines::draw_mapped(d, s);
                     });
}

// The band under the combining step Op. Above zoom 1 in the OR mode a line whose pixels
// were among the last two drawn on its side changes nothing and is left out; under XOR
// every line is drawn, as each flips its pixels again.
template <class Op>
void band_with(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int32_t ox,
               std::int32_t oy, bool inside) {
  constexpr bool kXor = std::is_same_v<Op, raster::XorOp>;
  const bool skip_repeats = !kXor && d.state.zoom != 1;
  if constexpr (platform::kRoomForFastPaths) {
    if (band_through_masks<kXor>(d, x1, y1, x2, y2, ox, oy, inside, skip_repeats)) return;
  }
  band_through_lines(d, x1, y1, x2, y2, ox, oy, inside, skip_repeats);
}

}  // namespace

void diagonal_band(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   std::int32_t ox, std::int32_t oy) {
  // Every line of the band lies within one unit beyond the offset copies of the
  // segment; when all of that is inside the window no line needs clipping.
  const state::ClipWindow& w = d.state.window;
  const std::int32_t reach_x = abs32(ox) + 1;
  const std::int32_t reach_y = abs32(oy) + 1;
  const bool inside = min32(x1, x2) - reach_x >= w.xmin && max32(x1, x2) + reach_x <= w.xmax &&
                      min32(y1, y2) - reach_y >= w.ymin && max32(y1, y2) + reach_y <= w.ymax;
  raster::with_write_mode(d, [&](auto op) { band_with<decltype(op)>(d, x1, y1, x2, y2, ox, oy, inside); });
}

}  // namespace doz::curves
