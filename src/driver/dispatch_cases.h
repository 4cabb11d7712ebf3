// The switch from table index and word arguments to the typed operations, in line:
// call_operation (dispatch.cpp) and the real image's entry (dos16/entry.cpp) compile it.
// Each case, labelled by the operation's name in the table (op_table.h), decodes
// exactly the words the table lists and calls the typed operation.
#pragma once
#include <doz/driver/dispatch.h>

#include <cstring>

#include <doz/cursor/cursor.h>
#include <doz/curves/circles.h>
#include <doz/curves/thick_arcs.h>
#include <doz/curves/thick_segments.h>
#include <doz/driver/opening.h>
#include <doz/driver/write_mode_switch.h>
#include <doz/lines/dot_grid.h>
#include <doz/lines/styled_lines.h>
#include <doz/lines/wide_lines.h>
#include <doz/lines/world_lines.h>
#include <doz/raster/rectangles.h>
#include <doz/raster/screen_save.h>
#include <doz/state/state_ops.h>
#include <doz/text/banner.h>
#include <doz/text/bitmap_blocks.h>
#include <doz/text/bitmap_text.h>
#include <doz/text/stroke_text.h>
#include <doz/platform/display.h>
#include "raster/mode_choice.h"
#include "state/world_rect.h"

namespace doz::driver {

namespace dispatch_detail {

// Reads the words of one call in order.
class Words {
 public:
  explicit Words(const std::uint16_t* w) : w_(w) {}
  std::uint16_t u() { return w_[i_++]; }
  std::int16_t s() { return static_cast<std::int16_t>(w_[i_++]); }
  platform::Far far() {
    platform::Far f{w_[i_], w_[i_ + 1]};
    i_ += 2;
    return f;
  }

 private:
  const std::uint16_t* w_;
  int i_ = 0;
};

// A result built as one 64-bit value on the host (its members in order from the low
// byte): returned from many cases, it is one register to merge rather than three parts,
// which the compiler packed again on every return, the empty result of most operations
// too.
inline OpResult result(ResultKind kind, std::uint16_t value, std::uint16_t segment) {
  if constexpr (platform::kRoomForFastPaths) {
    static_assert(sizeof(OpResult) == 8 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    const std::uint64_t bits =
        std::uint64_t{static_cast<std::uint8_t>(kind)} | std::uint64_t{value} << 16 | std::uint64_t{segment} << 32;
    OpResult r;
    std::memcpy(static_cast<void*>(&r), &bits, sizeof r);
    return r;
  }
  return {kind, value, segment};
}
inline OpResult none() { return result(ResultKind::None, 0, 0); }
inline OpResult word(std::uint16_t v) { return result(ResultKind::Word, v, 0); }

}  // namespace dispatch_detail

// call_operation's body, in line where it is called: the real image's entry compiles it
// into its one entry routine, so that a call costs no second frame nor a result in memory.
[[gnu::always_inline]] inline OpResult dispatch_operation(Driver& d, int index, const std::uint16_t* words) {
  using namespace dispatch_detail;
  // On the host a fill_rect of a single point at zoom 1, the cheapest drawing call and
  // among the commonest, is set before the switch, without the call through the write
  // mode's routines: its two corners compared as one pair of words each.
  if constexpr (platform::kRoomForFastPaths) {
    if (index == op_index("fill_rect")) {
      std::uint32_t corner1, corner2;
      std::memcpy(&corner1, words, 4);
      std::memcpy(&corner2, words + 2, 4);
      if (corner1 == corner2 && d.state.zoom == 1) {
        const auto x = static_cast<std::int16_t>(words[0]), y = static_cast<std::int16_t>(words[1]);
        raster::with_write_mode(d, [&](auto op) { state::world_point<decltype(op)>(d, x, y); });
        return none();
      }
    }
  }
  Words a(words);
  switch (index) {
    case op_index("open_graphics"): { auto seg = a.far(); auto z = a.u(); auto st = a.far(); return word(open_graphics(d, seg, z, st)); }
    case op_index("close_graphics"): close_graphics(d); break;
    case op_index("alloc_buffers"): { auto seg = a.far(); auto z = a.u(); auto st = a.far(); return word(alloc_buffers(d, seg, z, st)); }
    case op_index("free_buffers"): free_buffers(d); break;
    case op_index("get_work_buffer"): { auto f = get_work_buffer(d); return result(ResultKind::Far, f.offset, f.segment); }
    case op_index("draw_banner"): text::draw_banner(d); break;
    case op_index("get_screen_extent"): { auto c = a.far(); auto r = a.far(); state::get_screen_extent(d, c, r); break; }
    case op_index("get_colour"): return result(ResultKind::Byte, state::get_colour(d), 0);
    case op_index("set_colour"): state::set_colour(d, a.u()); break;
    case op_index("get_zoom"): return word(state::get_zoom(d));
    case op_index("set_zoom"): state::set_zoom(d, a.u()); break;
    case op_index("set_clip_window"): { auto x1 = a.s(); auto y1 = a.s(); auto x2 = a.s(); auto y2 = a.s(); state::set_clip_window(d, x1, y1, x2, y2); break; }
    case op_index("set_screen_offset"): { auto x = a.s(); auto y = a.s(); state::set_screen_offset(d, x, y); break; }
    case op_index("set_cursor"): { auto show = a.u(); auto x = a.s(); auto y = a.s(); cursor::set_cursor(d, show, x, y); break; }
    case op_index("set_cursor_shape"): { auto kind = a.u(); auto size = a.s(); cursor::set_cursor_shape(d, kind, size); break; }
    case op_index("push_state"): state::push_state(d); break;
    case op_index("pop_state"): state::pop_state(d); break;
    case op_index("thick_arc"): {
      auto xc = a.s(); auto yc = a.s(); auto xs = a.s(); auto ys = a.s();
      auto xe = a.s(); auto ye = a.s(); auto r = a.s(); auto w = a.s();
      curves::thick_arc(d, xc, yc, xs, ys, xe, ye, r, w);
      break;
    }
    case op_index("no_op3"): { auto p = a.u(); auto q = a.u(); auto r = a.u(); lines::no_op3(d, p, q, r); break; }
    case op_index("wide_line"): { auto x1 = a.s(); auto y1 = a.s(); auto x2 = a.s(); auto y2 = a.s(); lines::wide_line(d, x1, y1, x2, y2); break; }
    case op_index("wide_line_rel"): { auto dx = a.s(); auto dy = a.s(); lines::wide_line_rel(d, dx, dy); break; }
    case op_index("obround"): { auto x = a.s(); auto y = a.s(); auto p = a.s(); auto q = a.s(); auto f = a.u(); curves::obround(d, x, y, p, q, f); break; }
    case op_index("obround_rel"): { auto x = a.s(); auto y = a.s(); auto p = a.s(); auto q = a.s(); auto f = a.u(); curves::obround_rel(d, x, y, p, q, f); break; }
    case op_index("styled_line"): { auto x1 = a.s(); auto y1 = a.s(); auto x2 = a.s(); auto y2 = a.s(); lines::styled_line(d, x1, y1, x2, y2); break; }
    case op_index("styled_line_rel"): { auto dx = a.s(); auto dy = a.s(); lines::styled_line_rel(d, dx, dy); break; }
    case op_index("dot_grid"): lines::dot_grid(d, a.s()); break;
    case op_index("dot_grid_offset"): { auto sp = a.s(); auto ox = a.s(); auto oy = a.s(); lines::dot_grid_offset(d, sp, ox, oy); break; }
    case op_index("plot_points"): { auto n = a.s(); auto pts = a.far(); curves::plot_points(d, n, pts); break; }
    case op_index("line"): { auto x1 = a.s(); auto y1 = a.s(); auto x2 = a.s(); auto y2 = a.s(); lines::line(d, x1, y1, x2, y2); break; }
    case op_index("line_rel"): { auto dx = a.s(); auto dy = a.s(); lines::line_rel(d, dx, dy); break; }
    case op_index("move_to"): { auto x = a.s(); auto y = a.s(); lines::move_to(d, x, y); break; }
    case op_index("move_rel"): { auto dx = a.s(); auto dy = a.s(); lines::move_rel(d, dx, dy); break; }
    case op_index("draw_bitmap_rel"): {
      auto bm = a.far(); auto h = a.s(); auto w = a.s(); auto dx = a.s(); auto dy = a.s();
      auto p = a.s(); auto q = a.s(); auto t = a.u();
      text::draw_bitmap_rel(d, bm, h, w, dx, dy, p, q, t);
      break;
    }
    case op_index("bitmap_text_z"): { auto lim = a.u(); auto s = a.far(); auto x = a.s(); auto y = a.s(); text::bitmap_text_z(d, lim, s, x, y); break; }
    case op_index("bitmap_text_z_rel"): { auto lim = a.u(); auto s = a.far(); auto x = a.s(); auto y = a.s(); text::bitmap_text_z_rel(d, lim, s, x, y); break; }
    case op_index("stroke_text_z"): { auto lim = a.u(); auto s = a.far(); auto x = a.s(); auto y = a.s(); auto z = a.s(); text::stroke_text_z(d, lim, s, x, y, z); break; }
    case op_index("stroke_text_z_rel"): { auto lim = a.u(); auto s = a.far(); auto x = a.s(); auto y = a.s(); auto z = a.s(); text::stroke_text_z_rel(d, lim, s, x, y, z); break; }
    case op_index("bitmap_text"): { auto s = a.far(); auto x = a.s(); auto y = a.s(); text::bitmap_text(d, s, x, y); break; }
    case op_index("bitmap_text_rel"): { auto s = a.far(); auto x = a.s(); auto y = a.s(); text::bitmap_text_rel(d, s, x, y); break; }
    case op_index("stroke_text"): { auto s = a.far(); auto x = a.s(); auto y = a.s(); auto z = a.s(); text::stroke_text(d, s, x, y, z); break; }
    case op_index("stroke_text_rel"): { auto s = a.far(); auto x = a.s(); auto y = a.s(); auto z = a.s(); text::stroke_text_rel(d, s, x, y, z); break; }
    case op_index("thick_segment"): {
      auto x1 = a.s(); auto y1 = a.s(); auto x2 = a.s(); auto y2 = a.s(); auto w = a.s(); auto st = a.u();
      curves::thick_segment(d, x1, y1, x2, y2, w, st);
      break;
    }
    case op_index("thick_segment_rel"): { auto dx = a.s(); auto dy = a.s(); auto w = a.s(); auto st = a.u(); curves::thick_segment_rel(d, dx, dy, w, st); break; }
    case op_index("clear_rect"): { auto x1 = a.s(); auto y1 = a.s(); auto x2 = a.s(); auto y2 = a.s(); raster::clear_rect(d, x1, y1, x2, y2); break; }
    case op_index("fill_rect"): {
      auto x1 = a.s(); auto y1 = a.s(); auto x2 = a.s(); auto y2 = a.s();
      raster::fill_rect(d, x1, y1, x2, y2);
      break;
    }
    case op_index("invert_rect"): { auto x1 = a.s(); auto y1 = a.s(); auto x2 = a.s(); auto y2 = a.s(); raster::invert_rect(d, x1, y1, x2, y2); break; }
    case op_index("set_xor_mode"): case op_index("set_xor_mode", 1): set_xor_mode(d); break;
    case op_index("set_or_mode"): set_or_mode(d); break;
    case op_index("save_rect"): { auto x1 = a.s(); auto y1 = a.s(); auto x2 = a.s(); auto y2 = a.s(); raster::save_rect(d, x1, y1, x2, y2); break; }
    case op_index("restore_rect"): raster::restore_rect(d); break;
    case op_index("capture_rows"): { auto first = a.u(); auto count = a.u(); auto desc = a.far(); raster::capture_rows(d, first, count, desc); break; }
    default: break;
  }
  return none();
}

}  // namespace doz::driver
